// Makes presses and releases out of a terminal that only sends a key's bytes again and again
// (auto-repeat): a key counts as held until no repeat came for a grace period.
#ifndef DF_TERMINAL_HELD_KEY_EMULATOR_H
#define DF_TERMINAL_HELD_KEY_EMULATOR_H

#include <map>
#include <vector>

#include "df/platform/KeySource.h"

namespace df {

class HeldKeyEmulator {
 public:
  // Before the first repeat the grace covers the usual auto-repeat delay (500 ms) with some
  // slack; once repeats have begun it only has to cover the gap between two of them.
  static const long FIRST_REPEAT_GRACE_MS = 550;
  static const long REPEAT_GRACE_MS = 100;

  explicit HeldKeyEmulator(long first_repeat_grace_ms = FIRST_REPEAT_GRACE_MS,
                           long repeat_grace_ms = REPEAT_GRACE_MS);

  // The key's bytes arrived at now_ms: a press if it was not held, else a repeat.
  // Releases the keys whose grace ran out before now_ms first.
  void arrived(Keyboard::Key key, long now_ms, std::vector<KeyInput>& out);
  // Releases, in key order, every key whose grace has run out by now_ms.
  void expire(long now_ms, std::vector<KeyInput>& out);
  // Releases every held key (the terminal was left, e.g. on suspend).
  void releaseAll(std::vector<KeyInput>& out);
  bool isHeld(Keyboard::Key key) const;

 private:
  long m_first_grace;
  long m_repeat_grace;
  std::map<Keyboard::Key, long> m_held;  // key -> when its grace runs out
};

}  // namespace df

#endif
