// The lines a recording carries after its seed, so it can be watched as it was played and a
// recording of another game is refused: version, data digest, grid, keys and computer seats.
#ifndef POUNCE_RECORDING_HEADER_H
#define POUNCE_RECORDING_HEADER_H

#include <string>
#include <vector>

#include "match/Seat.h"
#include "df/Config.h"

// The game's version, as `pounce --version` gives it after "pounce ".
std::string gameVersion();
// The digest of the data under `folder` (empty: the working folder), as online play compares it.
std::string dataDigestText(const std::string& folder);

// "version V", "data D", "grid WxH", "keys_one ...", "keys_two ...", then "cpu_seat P LEVEL" for
// each computer seat and "cpu_level LEVEL", without the leading "# ".
std::vector<std::string> recordingHeader(const df::Config& config, const std::string& data_digest,
                                         const Seat seats[3], CpuLevel cpu_level);

#endif
