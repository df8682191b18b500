// The header lines of an online session's recording, made in one place for the game, pounce-sim
// and the page: what a replay, and a room's watchers, check and start from.
#ifndef POUNCE_ONLINE_HEADER_H
#define POUNCE_ONLINE_HEADER_H

#include <string>
#include <vector>

#include "df/Config.h"

// The match's shared keys and grid (not this player's own), nobody at the computer, and the
// version and `data_digest` a replay checks.
std::vector<std::string> onlineRecordingHeader(const df::Config& settings, const std::string& data_digest);

#endif
