// Tab stop set-up: TBC (CSI 3 g) clears them all, then HTS (ESC H) sets one at each chosen
// column reached by CHA (CSI n G). TBC and HTS are VT100's; CHA, as the renderer's CBT, is
// ECMA-48's, which xterm and every terminal that follows it (VTE, kitty, foot, tmux) have.
#include "terminal/TabStops.h"

#include <algorithm>

namespace df {

namespace {

std::string stopsEvery(int period, int columns) {
  std::string out = "\x1b[3g";
  const int last = std::min(columns, TabStops::MAX_COLUMNS);
  for (int column = period; column < last; column += period) {
    out += "\x1b[" + std::to_string(column + 1) + "G\x1bH";
  }
  return out;
}

}  // namespace

std::string TabStops::gameStops(int columns) { return stopsEvery(PERIOD, columns); }

std::string TabStops::standardStops(int columns) { return stopsEvery(8, columns); }

}  // namespace df
