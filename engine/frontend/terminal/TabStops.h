// The tab stops the game sets on the terminal while it has it (every third column), so that a
// horizontal tab (one byte) can move the cursor, and the standard every-eighth stops it leaves.
#ifndef DF_TERMINAL_TAB_STOPS_H
#define DF_TERMINAL_TAB_STOPS_H

#include <string>

namespace df {

class TabStops {
 public:
  static constexpr int PERIOD = 3;
  // Stops are set over at most this many columns, so that the bytes that set them (about
  // 1.1 KB) fit what the terminal's signal handlers keep; the picture is far narrower.
  static constexpr int MAX_COLUMNS = 400;
  // Whether the game's stops put one at this terminal column (0-based); column 0 has none.
  static bool isStop(int column) { return column > 0 && column % PERIOD == 0; }
  // The game's stop at or left of `column` (0 when there is none).
  static int stopAtOrBefore(int column) { return column / PERIOD * PERIOD; }
  // The bytes that clear every stop and set the game's over the first `columns` columns
  // (at most MAX_COLUMNS); the cursor is left on the row it was on, at an unknown column.
  static std::string gameStops(int columns);
  // The bytes that clear every stop and set the standard ones, every eighth column.
  static std::string standardStops(int columns);
};

}  // namespace df

#endif
