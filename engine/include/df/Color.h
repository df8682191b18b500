// The eight colours of the cell grid, with the codes 0 to 7 used in files and settings.
// Names are parsed and printed here so every file format spells them the same way.
#ifndef DF_COLOR_H
#define DF_COLOR_H

#include <string>

namespace df {

// One byte, so a cell of the grid is two and frames are cheap to clear and copy.
enum Color : signed char {
  UNDEFINED_COLOR = -1,
  BLACK = 0,
  RED = 1,
  GREEN = 2,
  YELLOW = 3,
  BLUE = 4,
  MAGENTA = 5,
  CYAN = 6,
  WHITE = 7,
};

const Color COLOR_DEFAULT = WHITE;

// "black" .. "white" (lower case) or "0" .. "7"; UNDEFINED_COLOR for anything else.
Color colorFromName(const std::string& name);
// "black" .. "white"; "undefined" for a value outside 0 to 7.
std::string colorName(Color color);

}  // namespace df

#endif
