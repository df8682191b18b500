// The frame being drawn: width x height cells, row by row. The display draws into one,
// every front end presents one, and tests compare its text.
#ifndef DF_CELL_GRID_H
#define DF_CELL_GRID_H

#include <string>
#include <vector>

#include "df/Cell.h"

namespace df {

class CellGrid {
 public:
  CellGrid(int width = 0, int height = 0);

  int getWidth() const;
  int getHeight() const;
  void resize(int width, int height);  // all cells blank
  void clear();                        // all cells blank, white

  bool inside(int x, int y) const;
  // Out-of-grid writes are ignored; out-of-grid reads give a blank cell.
  void set(int x, int y, Cell cell);
  Cell get(int x, int y) const;
  // Writes `count` characters from (x, y) to the right in one colour, skipping those equal to
  // `transparent` when it is not 0; the parts outside the grid are dropped.
  void setRun(int x, int y, const char* chars, int count, Color color, char transparent = 0);
  // Copies `count` ready cells to (x, y) and to the right; the parts outside the grid are dropped.
  void setCells(int x, int y, const Cell* cells, int count);
  // Exchanges the cells (and sizes) of two grids without copying them.
  void swap(CellGrid& other) noexcept;

  // Row y as exactly width characters.
  std::string rowText(int y) const;
  // Every row, each followed by '\n'.
  std::string toText() const;

  bool operator==(const CellGrid& other) const;
  bool operator!=(const CellGrid& other) const;

 private:
  int m_width;
  int m_height;
  std::vector<Cell> m_cells;
};

}  // namespace df

#endif
