// One character cell of the screen: a glyph and its colour.
// The background colour is the grid's, from the configuration.
#ifndef DF_CELL_H
#define DF_CELL_H

#include "df/Color.h"

namespace df {

struct Cell {
  char ch = ' ';
  Color color = WHITE;

  bool operator==(const Cell& other) const { return ch == other.ch && color == other.color; }
  bool operator!=(const Cell& other) const { return !(*this == other); }
};

}  // namespace df

#endif
