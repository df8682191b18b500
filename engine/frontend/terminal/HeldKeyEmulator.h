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
  // Until the terminal's auto-repeat delay is known, a key waits this long for its first
  // repeat: auto-repeat delays run from 200 to 800 ms (X's default is 660 ms), and a repeat
  // is only seen at the next poll of input, a frame or two after it came.
  static const long FIRST_REPEAT_GRACE_MS = 900;
  // Once a key repeats, the grace only has to cover the gap between two repeats.
  static const long REPEAT_GRACE_MS = 100;
  // Added to a learned delay for the same lateness of reading.
  static const long LEARNED_DELAY_SLACK_MS = 100;
  // A shorter gap to the first repeat is not taken for an auto-repeat delay.
  static const long SHORTEST_DELAY_MS = 100;

  explicit HeldKeyEmulator(long first_repeat_grace_ms = FIRST_REPEAT_GRACE_MS,
                           long repeat_grace_ms = REPEAT_GRACE_MS);

  // The key's bytes arrived at now_ms: a press if it was not held, else a repeat.
  // First releases every key whose grace has run out by now_ms, this key too (which is then
  // pressed again).
  void arrived(Keyboard::Key key, long now_ms, std::vector<KeyInput>& out);
  // Releases, in key order, every key whose grace has run out by now_ms.
  void expire(long now_ms, std::vector<KeyInput>& out);
  // Releases every held key (the terminal was left, e.g. on suspend).
  void releaseAll(std::vector<KeyInput>& out);
  bool isHeld(Keyboard::Key key) const;

  // The auto-repeat delay learned this session, 0 while none is known; a key's wait for its
  // first repeat is then this delay and the slack.
  long learnedDelay() const;
  long firstRepeatGrace() const;

 private:
  struct Held {
    long first_ms;       // when its first bytes came
    long last_ms;        // when its bytes last came
    long first_gap_ms;   // from its first bytes to its first repeat
    int repeats;
    long deadline_ms;    // when its grace runs out
  };

  long m_first_grace;
  long m_repeat_grace;
  long m_learned_delay = 0;
  std::map<Keyboard::Key, Held> m_held;
};

}  // namespace df

#endif
