// The frame under construction: a grid of the configured size that objects draw into,
// handed to the front end's screen when the frame is shown.
#ifndef DF_DISPLAY_MANAGER_H
#define DF_DISPLAY_MANAGER_H

#include <functional>
#include <string>

#include "df/CellGrid.h"
#include "df/Color.h"
#include "df/Manager.h"
#include "df/Vector.h"

namespace df {

class Frame;

enum Justification {
  LEFT_JUSTIFIED,
  CENTER_JUSTIFIED,
  RIGHT_JUSTIFIED,
};

// The one rounding rule from world coordinates to cells: the nearest whole cell, halves up.
int toCell(float value);

class DisplayManager : public Manager {
 public:
  static DisplayManager& getInstance();
  DisplayManager(const DisplayManager&) = delete;
  void operator=(const DisplayManager&) = delete;
  ~DisplayManager() override;

  int startUp() override;  // the grid takes the configured size in cells
  void shutDown() override;

  // Positions are world coordinates; the view's corner is subtracted.
  int drawCh(Vector world_pos, char ch, Color color);
  int drawString(Vector world_pos, const std::string& str, Justification just, Color color);
  // Draws the frame so that its centre is world_pos: its top-left cell is
  // (toCell(x - w / 2), toCell(y - h / 2)). Cells equal to `transparent` (when not 0) are skipped.
  int drawFrame(Vector world_pos, const Frame& frame, Color color, char transparent);

  int getHorizontal() const;  // cells
  int getVertical() const;

  // The grid being drawn this frame.
  const CellGrid& getGrid() const;
  // The last grid handed to the screen.
  const CellGrid& getShownGrid() const;
  // The frame being drawn may carry the front end's notices (see Screen::allowNotices); an
  // object that wants them calls this while drawing, in every frame it wants them in.
  void allowFrontEndNotices();
  // A line written over the bottom row of the next `frames` frames shown, whatever the world
  // draws there: for what happened outside the game (a gamepad plugged in or lost).
  void showNotice(const std::string& line, int frames);
  // Presents the grid to the screen, keeps it as the shown grid and starts a blank one.
  void swapBuffers();
  // Off: the drawing calls put nothing in the grid and a frame carries no notices, while the
  // rest of a frame runs as ever (objects are not asked to draw, and their sprites still
  // animate as drawing would move them on). For frames no
  // one sees, run without being shown (a headless run that prints only some screens). On at
  // start-up.
  void setDrawing(bool drawing);
  bool isDrawing() const;
  // Drawn over every frame just before it is presented: for a program's own lines (a replay's
  // controls) that belong to no object of the world. Empty to remove.
  void setOverlay(std::function<void()> overlay);

 private:
  DisplayManager();
  CellGrid m_grid;
  CellGrid m_shown;
  bool m_drawing = true;
  std::string m_notice;
  int m_notice_frames = 0;  // frames the notice is still shown in
  bool m_notices_allowed = false;  // this frame's
  std::function<void()> m_overlay;
  bool m_notices_shown = false;    // what the screen was last told
};

}  // namespace df

#endif
