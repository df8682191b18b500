// pounce-sim's online play: connects as host or guest, starts the engine with the host's seed,
// runs the match through the rollback session paced at the frame time, and writes the trace
// and the recording of confirmed frames only.
#ifndef POUNCE_SIM_ONLINE_RUN_H
#define POUNCE_SIM_ONLINE_RUN_H

#include <ostream>
#include <string>
#include <vector>

#include "InputScript.h"
#include "SimOptions.h"
#include "df/Config.h"

namespace sim {

// Exit statuses of an online run besides 0 (the match ran its frames).
const int EXIT_NO_CONNECTION = 3;  // refused, unreachable, or no guest came
const int EXIT_PEER_GONE = 4;      // the other player left or the connection was lost
const int EXIT_DESYNC = 5;
// How long a host waits for its guest.
const int HOST_WAIT_MS = 30000;

// Runs from the data folder; `trace` and `record` are null when not asked for.
int runOnline(const SimOptions& options, df::Config config, const std::vector<InputEvent>& events,
              std::ostream* p_trace, std::ostream* p_record);

}  // namespace sim

#endif
