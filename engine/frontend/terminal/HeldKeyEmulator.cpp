// Held-key emulation for terminals that cannot report key releases: a press on the first
// bytes of a key, a synthesised release once its auto-repeat stops. The repeat delay is
// learned from the first held key whose repeats are unmistakable.
#include "terminal/HeldKeyEmulator.h"

#include <algorithm>

namespace df {

HeldKeyEmulator::HeldKeyEmulator(long first_repeat_grace_ms, long repeat_grace_ms)
    : m_first_grace(first_repeat_grace_ms), m_repeat_grace(repeat_grace_ms) {}

long HeldKeyEmulator::learnedDelay() const { return m_learned_delay; }

long HeldKeyEmulator::firstRepeatGrace() const {
  return m_learned_delay > 0 ? m_learned_delay + LEARNED_DELAY_SLACK_MS : m_first_grace;
}

void HeldKeyEmulator::arrived(Keyboard::Key key, long now_ms, std::vector<KeyInput>& out) {
  expire(now_ms, out);
  auto it = m_held.find(key);
  if (it == m_held.end()) {
    m_held[key] = Held{now_ms, now_ms, 0, 0, now_ms + firstRepeatGrace()};
    out.push_back(KeyInput{key, KEY_PRESSED});
    return;
  }
  Held& held = it->second;
  ++held.repeats;
  if (held.repeats == 1) {
    held.first_gap_ms = now_ms - held.first_ms;
  } else if (held.repeats == 2 && now_ms - held.last_ms <= m_repeat_grace &&
             held.first_gap_ms >= SHORTEST_DELAY_MS) {
    // A second repeat right after the first: auto-repeat, not the key typed twice, so the
    // first gap was the terminal's delay. The longest seen is kept, lateness included.
    m_learned_delay = std::max(m_learned_delay, held.first_gap_ms);
  }
  held.last_ms = now_ms;
  held.deadline_ms = now_ms + m_repeat_grace;
}

void HeldKeyEmulator::expire(long now_ms, std::vector<KeyInput>& out) {
  for (auto it = m_held.begin(); it != m_held.end();) {
    if (now_ms >= it->second.deadline_ms) {
      out.push_back(KeyInput{it->first, KEY_RELEASED});
      it = m_held.erase(it);
    } else {
      ++it;
    }
  }
}

void HeldKeyEmulator::releaseAll(std::vector<KeyInput>& out) {
  for (const auto& entry : m_held) out.push_back(KeyInput{entry.first, KEY_RELEASED});
  m_held.clear();
}

bool HeldKeyEmulator::isHeld(Keyboard::Key key) const { return m_held.count(key) != 0; }

}  // namespace df
