// Frames of a real game recorded for the terminal benchmarks: the title screen left idle, then
// a busy two-player match played on the game's own data with scripted random keys.
#ifndef POUNCE_BENCH_RECORDED_MATCH_H
#define POUNCE_BENCH_RECORDED_MATCH_H

#include <vector>

#include "df/CellGrid.h"

namespace benchdata {

struct RecordedGame {
  std::vector<df::CellGrid> title;  // the title screen, no key pressed
  std::vector<df::CellGrid> match;  // the match from its first frame on
};

// Plays the game headless once (in a temporary folder, data taken from the source tree) and
// keeps every shown frame; the same seed and keys give the same frames on every run.
const RecordedGame& recordedGame();

// The frames with every cell in the one default colour, as a monochrome terminal shows them.
std::vector<df::CellGrid> monochrome(const std::vector<df::CellGrid>& frames);

}  // namespace benchdata

#endif
