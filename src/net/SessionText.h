// The description a room's host gives of its session for watchers: the head of the session's
// recording (its mark, seed and header lines), so a watcher checks and starts it as a replay.
#ifndef POUNCE_NET_SESSION_TEXT_H
#define POUNCE_NET_SESSION_TEXT_H

#include <cstdint>
#include <string>
#include <vector>

// "MARK\n# seed S\n# LINE\n..." for each of `header` (lines without their leading "# ").
std::string sessionText(std::uint32_t seed, const std::vector<std::string>& header);

#endif
