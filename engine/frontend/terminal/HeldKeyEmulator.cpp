// Held-key emulation for terminals that cannot report key releases: a press on the first
// bytes of a key, a synthesised release once its auto-repeat stops.
#include "terminal/HeldKeyEmulator.h"

namespace df {

HeldKeyEmulator::HeldKeyEmulator(long first_repeat_grace_ms, long repeat_grace_ms)
    : m_first_grace(first_repeat_grace_ms), m_repeat_grace(repeat_grace_ms) {}

void HeldKeyEmulator::arrived(Keyboard::Key key, long now_ms, std::vector<KeyInput>& out) {
  expire(now_ms, out);
  auto it = m_held.find(key);
  if (it == m_held.end()) {
    m_held[key] = now_ms + m_first_grace;
    out.push_back(KeyInput{key, KEY_PRESSED});
    return;
  }
  it->second = now_ms + m_repeat_grace;
}

void HeldKeyEmulator::expire(long now_ms, std::vector<KeyInput>& out) {
  for (auto it = m_held.begin(); it != m_held.end();) {
    if (now_ms >= it->second) {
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
