// Turns frames of cells into the ANSI bytes that bring a terminal from the last frame to the
// next: only changed cells in a cheap order, the shortest cursor moves, colour changes only when
// needed, rows shifted, erased or characters repeated where that is shorter. Pure: no I/O.
#ifndef DF_TERMINAL_ANSI_RENDERER_H
#define DF_TERMINAL_ANSI_RENDERER_H

#include <string>
#include <vector>

#include "df/CellGrid.h"
#include "df/Color.h"

namespace df {

class AnsiRenderer {
 public:
  // Wraps a full redraw, and an output too long to reach the terminal in one piece, in
  // CSI ? 2026 h ... CSI ? 2026 l (the terminal then shows it all at once).
  void setSynchronizedOutput(bool on);
  // The terminal repeats the last character (CSI n b): runs of one glyph are sent once.
  void setRepeat(bool on);
  // The terminal has the game's tab stops (TabStops) over its first `columns` columns, where
  // tabs may move the cursor; 0: no stops to count on.
  void setTabStops(int columns);
  // Where the grid's top-left cell sits in the terminal (0-based); a change redraws everything.
  void setOrigin(int column, int row);
  // The next render redraws every cell (the terminal was resized, resumed or overwritten).
  void invalidate();
  // Something else was written beside the grid: the cursor and colour in force are unknown.
  void forgetCursor();
  // The last render cleared the whole terminal before drawing.
  bool lastRenderCleared() const { return m_cleared; }

  // The bytes that turn what the terminal shows into `next` on the given background;
  // empty when nothing visible changed.
  std::string render(const CellGrid& next, Color background);

 private:
  // What the terminal's cursor and colour are known to be, in terminal cells.
  struct Pen {
    int x = 0;
    int y = 0;
    bool known = false;         // x and y hold
    bool wrap_pending = false;  // y holds; x is past the grid's last column (only CR is safe)
    int fg = -1;                // foreground colour in force; -1: not known
  };

  // Slides row y of what is shown sideways when that leaves clearly fewer cells to write.
  void shiftRow(const CellGrid& next, int y, std::string& out);
  // The length of the shortest way to the grid cell (x, y), from where the cursor is or from
  // where it was saved; with `out`, also writes it, and saves the cursor after a long jump.
  int move(const CellGrid& next, int x, int y, std::string* out);
  // As move, from where the cursor is only.
  int directMove(const CellGrid& next, int x, int y, std::string* out);
  // Moves to (x, y) and writes the changed cells from there on until the first unchanged one.
  void writeRun(const CellGrid& next, int x, int y, std::string& out);
  void writeCells(const CellGrid& next, int x, int y, std::string& out);
  void writeCell(Cell cell, int x, int count, int width, std::string& out);
  // The bytes of the move from the end of each run (and from `start`) to the start of each,
  // with a colour change where the next run's first glyph needs one; rows as RunOrder takes them.
  std::vector<int> runCosts(const CellGrid& next, const std::vector<int>& starts, const Pen& start);
  bool fillableGap(const CellGrid& next, int y, int from, int to) const;

  CellGrid m_shown;
  Pen m_pen;
  Pen m_saved;  // where ESC 7 saved the cursor and colour; not known: nothing saved since the clear
  bool m_save_pending = false;  // a long jump landed: the run's first glyph saves the cursor
  std::vector<char> m_pending;  // per cell of the frame being rendered: still to be written
  bool m_valid = false;
  bool m_sync = false;
  bool m_repeat = false;
  bool m_cleared = false;
  int m_tab_columns = 0;
  int m_origin_x = 0;
  int m_origin_y = 0;
  Color m_background = BLACK;
};

}  // namespace df

#endif
