// pounce-sim's online play: connects as host or guest and runs the match through the online
// runner, writing the trace and the recording of confirmed frames only.
#ifndef POUNCE_SIM_ONLINE_RUN_H
#define POUNCE_SIM_ONLINE_RUN_H

#include <ostream>
#include <string>
#include <vector>

#include "InputScript.h"
#include "SimOptions.h"
#include "df/Config.h"

namespace sim {

// The exit status is the online runner's (OnlineStatus, as the game's). How long a host waits
// for its guest.
const int HOST_WAIT_MS = 30000;

// Runs from the data folder; `trace` and `record` are null when not asked for.
int runOnline(const SimOptions& options, const df::Config& config, const std::vector<InputEvent>& events,
              std::ostream* p_trace, std::ostream* p_record);

}  // namespace sim

#endif
