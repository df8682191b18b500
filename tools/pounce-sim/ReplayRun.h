// pounce-sim --replay: a recording watched as the game watches it, driven by a script of the
// watcher's keys by tick, with a trace line for every frame the watcher is shown.
#ifndef POUNCE_SIM_REPLAY_RUN_H
#define POUNCE_SIM_REPLAY_RUN_H

#include <ostream>
#include <vector>

#include "InputScript.h"
#include "SimOptions.h"
#include "df/Config.h"
#include "replay/Recording.h"

namespace sim {

// Watches `recording` for at most options.frames ticks (fewer when it ends); `controls` are the
// watcher's presses and releases by tick. 0, or 1 when the engine or the saving failed.
int runReplay(const SimOptions& options, const df::Config& config, const Recording& recording,
              const std::vector<InputEvent>& controls, std::ostream* p_trace);

}  // namespace sim

#endif
