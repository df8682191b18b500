// Writes the busy match: each frame each player toggles one random key of its eight with
// probability 1/5, and F1 is pressed every 100 frames (on the title screen it starts a match;
// during one it does nothing). F3 is never pressed, so the run lasts all its frames.
#include "BusyMatch.h"

#include <cstdint>
#include <random>

namespace simbench {

std::string busyMatchScript(long frames, unsigned int seed) {
  static const char* const KEYS[2][8] = {{"W", "A", "D", "S", "Q", "E", "F", "LEFTSHIFT"},
                                          {"I", "J", "L", "K", "U", "O", "H", "SEMICOLON"}};
  // mt19937's output is fixed by the standard; its distributions are not, so none is used.
  std::mt19937 random(seed);
  bool held[2][8] = {};
  std::string script = "# A busy random two-player match, seed " + std::to_string(seed) + "\n";
  for (long frame = 2; frame <= frames; ++frame) {
    const std::string at = std::to_string(frame);
    if (frame % 100 == 2) script += at + " press F1\n";
    if (frame % 100 == 3) script += at + " release F1\n";
    for (int player = 0; player < 2; ++player) {
      const std::uint32_t draw = random();
      if (draw % 5 != 0) continue;
      const int key = static_cast<int>((draw / 5) % 8);
      held[player][key] = !held[player][key];
      script += at + (held[player][key] ? " press " : " release ") + KEYS[player][key] + "\n";
    }
  }
  return script;
}

}  // namespace simbench
