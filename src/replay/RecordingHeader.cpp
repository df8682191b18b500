// Writes the header lines from the settings in force when the game starts.
#include "replay/RecordingHeader.h"

#include "net/DataDigest.h"
#include "replay/Recording.h"

#ifndef POUNCE_VERSION
// Builds the header lines that Recording::parse reads back, so the names, word order and
// separators here must match what headerLine accepts. This text stands in when the build defines
// no version.
#define POUNCE_VERSION "unknown"
#endif

namespace {

std::string keyLine(const char* name, const std::vector<df::Keyboard::Key>& keys) {
  std::string line = name;
  for (df::Keyboard::Key key : keys) line += " " + df::Keyboard::keyName(key);
  return line;
}

}  // namespace

std::string gameVersion() { return POUNCE_VERSION; }

std::string dataDigestText(const std::string& folder) { return digestText(dataDigest(folder.empty() ? "." : folder)); }

std::vector<std::string> recordingHeader(const df::Config& config, const std::string& data_digest,
                                         const Seat seats[3], CpuLevel cpu_level) {
  std::vector<std::string> lines = {"version " + gameVersion(), "data " + data_digest,
                                    "grid " + std::to_string(config.window_horizontal_chars) + "x" +
                                        std::to_string(config.window_vertical_chars)};
  // A list of another length is left out, since the reader refuses a key line without exactly
  // eight keys.
  if (config.keys_one.size() == 8) lines.push_back(keyLine("keys_one", config.keys_one));
  if (config.keys_two.size() == 8) lines.push_back(keyLine("keys_two", config.keys_two));
  // Seats count from 1, and seats[0] is not used. A human seat gets no line; a computer in seat 2
  // at the normal level gives "cpu_seat 2 normal".
  for (int player = 1; player <= 2; ++player) {
    if (seats[player].computer) {
      lines.push_back("cpu_seat " + std::to_string(player) + " " + cpuLevelName(seats[player].level));
    }
  }
  lines.push_back(std::string("cpu_level ") + cpuLevelName(cpu_level));
  return lines;
}
