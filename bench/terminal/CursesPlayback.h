// The same frames drawn through ncurses, as the yardstick for the terminal renderer: the bytes
// ncurses writes to bring a terminal (xterm-256color, or one without the character repeat)
// from one frame to the next.
#ifndef POUNCE_BENCH_CURSES_PLAYBACK_H
#define POUNCE_BENCH_CURSES_PLAYBACK_H

#include <vector>

#include "df/CellGrid.h"

namespace benchdata {

struct PlaybackBytes {
  double first = 0;  // the first frame, drawn on a cleared screen
  double later = 0;  // every later frame together
};

// With colour true each glyph keeps its colour (on black); false draws every cell plainly.
// `terminal` names the terminfo entry ncurses writes for.
PlaybackBytes playThroughCurses(const std::vector<df::CellGrid>& frames, bool colour,
                                const char* terminal);

}  // namespace benchdata

#endif
