// Builds the bar from the longest wording that fits, dropping words from the end.
#include "replay/ReplayBar.h"

#include <cstdio>
#include <vector>

namespace {

// Part seconds are cut off and minutes run on past the hour: 100 frames of 33 ms give 3300 / 1000
// = 3, "00:03", and 3600 s give "60:00".
std::string clock(long frame, int frame_ms) {
  const long long seconds = static_cast<long long>(frame) * frame_ms / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

std::string replayBar(long frame, long last_frame, int frame_ms, const char* speed, bool paused, int width) {
  const std::string where = "REPLAY " + clock(frame, frame_ms) + "/" + clock(last_frame, frame_ms) + " x" + speed +
                            (paused ? " PAUSED" : "");
  const std::vector<std::string> controls =
      paused ? std::vector<std::string>{"Space play", "Right step", "1-5 speed", "Home", "Esc"}
             : std::vector<std::string>{"Space pause", "Left/Right 5 s", "1-5 speed", "Home", "Esc"};
  std::string line = where;
  for (const std::string& control : controls) {
    // The first control that does not fit ends the line, even if a later one would: at width 40,
    // 34 characters up to "Space pause" leave no room for the 16 of the next, and "Home" is not
    // tried.
    if (line.size() + 2 + control.size() > static_cast<size_t>(width)) break;
    line += "  " + control;
  }
  if (line.size() > static_cast<size_t>(width)) line.resize(width > 0 ? static_cast<size_t>(width) : 0);
  return line;
}
