// pounce-sim --server HOST:PORT --watch CODE: watches a room's match as the game does, on the
// headless front end and the real clock, with a trace line for every frame it showed.
#ifndef POUNCE_SIM_WATCH_RUN_H
#define POUNCE_SIM_WATCH_RUN_H

#include <ostream>

#include "SimOptions.h"
#include "df/Config.h"

namespace sim {

// Runs from the data folder; `p_trace` is null when not asked for. The exit status is the
// online runner's (OnlineStatus).
int runWatch(const SimOptions& options, const df::Config& config, std::ostream* p_trace);

}  // namespace sim

#endif
