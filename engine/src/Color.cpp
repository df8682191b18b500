// Colour names and codes, shared by the sprite files, the configuration and the view objects.
// Accepts the lower-case names or the digits 0 to 7.
#include "df/Color.h"

namespace df {

namespace {
const char* const COLOR_NAMES[] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};
}

Color colorFromName(const std::string& name) {
  for (int i = 0; i < 8; ++i) {
    if (name == COLOR_NAMES[i]) return static_cast<Color>(i);
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '7') return static_cast<Color>(name[0] - '0');
  return UNDEFINED_COLOR;
}

std::string colorName(Color color) {
  int code = static_cast<int>(color);
  if (code < 0 || code > 7) return "undefined";
  return COLOR_NAMES[code];
}

}  // namespace df
