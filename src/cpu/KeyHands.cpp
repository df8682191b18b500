// Presses and releases for one player's keys: releases first, then presses, in slot order.
#include "cpu/KeyHands.h"

KeyHands::KeyHands(int player) : m_player(player), m_keys(), m_down() {
  if (!keysInForce(player, m_keys)) keysInForce(1, m_keys);
  for (bool& down : m_down) down = false;
}

df::Keyboard::Key KeyHands::keyOf(int slot) const {
  switch (slot) {
    case LEFT:
      return m_keys.left;
    case RIGHT:
      return m_keys.right;
    case JUMP:
      return m_keys.jump;
    case STOMP:
      return m_keys.stomp;
    case DASH_LEFT:
      return m_keys.dash_left;
    case DASH_RIGHT:
      return m_keys.dash_right;
    default:
      return m_keys.charge;
  }
}

KeyHands::Pressed KeyHands::apply(const KeyIntent& intent, std::vector<KeyPress>& out) {
  const bool wanted[SLOTS] = {intent.left,      intent.right,      intent.jump,  intent.stomp,
                              intent.dash_left, intent.dash_right, intent.charge};
  bool was_down[SLOTS];
  for (int slot = 0; slot < SLOTS; ++slot) was_down[slot] = m_down[slot];

  for (int slot = 0; slot < SLOTS; ++slot) {
    const bool is_move = slot >= JUMP;
    // A move key never stays down past its frame; a direction key goes up when not wanted.
    if (m_down[slot] && (is_move || !wanted[slot])) {
      out.push_back({keyOf(slot), df::KEY_RELEASED});
      m_down[slot] = false;
    }
  }
  bool pressed[SLOTS] = {};
  for (int slot = 0; slot < SLOTS; ++slot) {
    // A key let go this frame is not pressed again in the same frame.
    if (wanted[slot] && !m_down[slot] && !(slot >= JUMP && was_down[slot])) {
      out.push_back({keyOf(slot), df::KEY_PRESSED});
      m_down[slot] = true;
      pressed[slot] = true;
    }
  }
  Pressed result;
  result.left = pressed[LEFT];
  result.right = pressed[RIGHT];
  result.jump = pressed[JUMP];
  result.stomp = pressed[STOMP];
  result.dash_left = pressed[DASH_LEFT];
  result.dash_right = pressed[DASH_RIGHT];
  result.charge = pressed[CHARGE];
  return result;
}

void KeyHands::releaseAll(std::vector<KeyPress>& out) {
  for (int slot = 0; slot < SLOTS; ++slot) {
    if (!m_down[slot]) continue;
    out.push_back({keyOf(slot), df::KEY_RELEASED});
    m_down[slot] = false;
  }
}

bool KeyHands::isDown(df::Keyboard::Key key) const {
  for (int slot = 0; slot < SLOTS; ++slot) {
    if (keyOf(slot) == key) return m_down[slot];
  }
  return false;
}

int KeyHands::player() const { return m_player; }
