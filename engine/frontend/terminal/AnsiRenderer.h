// Turns frames of cells into the ANSI bytes that bring a terminal from the last frame to the
// next: only changed cells, cursor moves and colour changes only when needed. Pure: no I/O.
#ifndef DF_TERMINAL_ANSI_RENDERER_H
#define DF_TERMINAL_ANSI_RENDERER_H

#include <string>

#include "df/CellGrid.h"
#include "df/Color.h"

namespace df {

class AnsiRenderer {
 public:
  // Wraps every non-empty output in CSI ? 2026 h ... CSI ? 2026 l.
  void setSynchronizedOutput(bool on);
  // Where the grid's top-left cell sits in the terminal (0-based); a change redraws everything.
  void setOrigin(int column, int row);
  // The next render redraws every cell (the terminal was resized, resumed or overwritten).
  void invalidate();

  // The bytes that turn what the terminal shows into `next` on the given background;
  // empty when nothing visible changed.
  std::string render(const CellGrid& next, Color background);

 private:
  void fullRedraw(const CellGrid& next, std::string& out);
  void moveTo(int x, int y, std::string& out);
  void writeCell(int x, Cell cell, int width, std::string& out);
  // True when the cells [from, to) of row y can be written without a colour change.
  bool fillableGap(const CellGrid& next, int y, int from, int to) const;
  std::string moveSequence(int x, int y) const;

  CellGrid m_shown;
  bool m_valid = false;
  bool m_sync = false;
  int m_origin_x = 0;
  int m_origin_y = 0;
  Color m_background = BLACK;
  int m_cursor_x = -1;  // grid coordinates of the terminal's cursor; -1: not known
  int m_cursor_y = -1;
  int m_fg = -1;  // foreground colour in force; -1: not known
};

}  // namespace df

#endif
