// Random presses and releases: about one key change every other frame, any of the player's keys.
#include "cpu/KeyMasher.h"

KeyMasher::KeyMasher(int player, unsigned int seed) : m_player(player), m_keys(), m_down(), m_random(seed) {
  PlayerKeys keys;
  // Without keys for this player it borrows player 1's; m_player keeps the number given.
  if (!keysInForce(player, keys)) keysInForce(1, keys);
  // The order matters: a seed's draws pick slots, so reordering changes its key sequence.
  const df::Keyboard::Key all[KEYS] = {keys.jump,   keys.stomp,      keys.dash_left, keys.dash_right,
                                       keys.charge, keys.charge_alt, keys.left,      keys.right};
  for (int i = 0; i < KEYS; ++i) {
    m_keys[i] = all[i];
    m_down[i] = false;
  }
}

int KeyMasher::player() const { return m_player; }

void KeyMasher::play(const FieldView&, std::vector<KeyPress>& out) {
  // An even draw ends the frame without a key change.
  if (m_random.next() % 2 != 0) return;
  const int i = m_random.next() % KEYS;
  // Flipping the slot makes its events alternate, press first.
  m_down[i] = !m_down[i];
  out.push_back({m_keys[i], m_down[i] ? df::KEY_PRESSED : df::KEY_RELEASED});
}

void KeyMasher::letGo(std::vector<KeyPress>& out) {
  for (int i = 0; i < KEYS; ++i) {
    if (m_down[i]) out.push_back({m_keys[i], df::KEY_RELEASED});
    // Clearing the slot makes a second call emit nothing.
    m_down[i] = false;
  }
}
