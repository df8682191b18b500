// Keys to buttons and back, and the merging of both players' buttons into one keyboard.
#include "net/PlayerInput.h"

#include <algorithm>

namespace {

using df::Keyboard::Key;

struct KeyPair {
  Key one;
  Key two;
};

// Match keys by button: player one's, player two's (the shared buttons have one key).
const KeyPair MATCH_KEYS[BUTTON_COUNT] = {
    {df::Keyboard::W, df::Keyboard::I},     {df::Keyboard::A, df::Keyboard::J},
    {df::Keyboard::D, df::Keyboard::L},     {df::Keyboard::S, df::Keyboard::K},
    {df::Keyboard::Q, df::Keyboard::U},     {df::Keyboard::E, df::Keyboard::O},
    {df::Keyboard::F, df::Keyboard::H},     {df::Keyboard::F1, df::Keyboard::F1},
    {df::Keyboard::F3, df::Keyboard::F3},   {df::Keyboard::ESCAPE, df::Keyboard::ESCAPE},
    {df::Keyboard::RETURN, df::Keyboard::RETURN},
};

// The cast-free shift is fine for `button` from 0 to BUTTON_COUNT - 1, the range the loops below
// keep to.
bool bit(std::uint16_t mask, int button) { return (mask >> button) & 1u; }

// A changed state yields one event and `tap` is then ignored; an unchanged state yields nothing
// unless it was tapped.
void emit(Key key, bool before, bool now, bool tap, std::vector<df::KeyInput>& out) {
  if (before != now) {
    out.push_back({key, now ? df::KEY_PRESSED : df::KEY_RELEASED});
  } else if (tap) {
    // The key moves away from its state and back, so a held key (before and now both true) gives
    // release then press, and the frame still ends as `now` says.
    out.push_back({key, before ? df::KEY_RELEASED : df::KEY_PRESSED});
    out.push_back({key, before ? df::KEY_PRESSED : df::KEY_RELEASED});
  }
}

}  // namespace

int buttonOfKey(df::Keyboard::Key key) {
  for (int b = 0; b < BUTTON_COUNT; ++b) {
    if (MATCH_KEYS[b].one == key || MATCH_KEYS[b].two == key) return b;
  }
  // These second charge keys are not in the table, so keyOfButton() gives F or H for BUTTON_FIRE
  // and not the key that was pressed.
  if (key == df::Keyboard::LEFTSHIFT || key == df::Keyboard::SEMICOLON) return BUTTON_FIRE;
  return -1;
}

df::Keyboard::Key keyOfButton(int player, int button) {
  if (button < 0 || button >= BUTTON_COUNT) return df::Keyboard::UNDEFINED_KEY;
  return player == 2 ? MATCH_KEYS[button].two : MATCH_KEYS[button].one;
}

void matchKeys(const PlayerInput& one_before, const PlayerInput& one, const PlayerInput& two_before,
               const PlayerInput& two, std::vector<df::KeyInput>& out) {
  const PlayerInput* players[2][2] = {{&one_before, &one}, {&two_before, &two}};
  for (int p = 0; p < 2; ++p) {
    for (int b = 0; b < BUTTON_COUNT; ++b) {
      // Both players' columns hold the same key for a shared button, so handling it here could
      // emit its events twice.
      if (bit(SHARED_BUTTONS, b)) continue;
      emit(keyOfButton(p + 1, b), bit(players[p][0]->held, b), bit(players[p][1]->held, b),
           bit(players[p][1]->taps, b), out);
    }
  }
  for (int b = 0; b < BUTTON_COUNT; ++b) {
    if (!bit(SHARED_BUTTONS, b)) continue;
    // The key counts as down while either player holds it: if one lets go of Esc as the other
    // keeps it held, before and now are both true and no release is emitted.
    const bool before = bit(one_before.held, b) || bit(two_before.held, b);
    const bool now = bit(one.held, b) || bit(two.held, b);
    emit(keyOfButton(1, b), before, now, bit(one.taps, b) || bit(two.taps, b), out);
  }
}

LocalKeys::LocalKeys() : m_button_of_key(df::Keyboard::KEY_COUNT, -1) {
  for (int k = 0; k < df::Keyboard::KEY_COUNT; ++k) m_button_of_key[k] = buttonOfKey(static_cast<Key>(k));
}

LocalKeys::LocalKeys(const std::vector<Key>& one, const std::vector<Key>& two) : LocalKeys() {
  // The buttons of the configuration's roles, in its order.
  const int ROLES[8] = {BUTTON_JUMP,       BUTTON_STOMP, BUTTON_DASH_LEFT, BUTTON_DASH_RIGHT,
                         BUTTON_FIRE,       BUTTON_FIRE,  BUTTON_LEFT,      BUTTON_RIGHT};
  const std::vector<Key>* lists[2] = {&one, &two};
  for (int p = 0; p < 2; ++p) {
    if (lists[p]->size() != 8) continue;
    // This player's default keys give way to the configured ones.
    for (int k = 0; k < df::Keyboard::KEY_COUNT; ++k) {
      const int b = m_button_of_key[k];
      if (b < 0 || bit(SHARED_BUTTONS, b)) continue;
      const Key key = static_cast<Key>(k);
      const bool default_of_p = keyOfButton(p + 1, b) == key ||
                                (b == BUTTON_FIRE && key == (p == 0 ? df::Keyboard::LEFTSHIFT : df::Keyboard::SEMICOLON));
      if (default_of_p) m_button_of_key[k] = -1;
    }
  }
  for (int p = 0; p < 2; ++p) {
    if (lists[p]->size() != 8) continue;
    // On a duplicate key the later assignment wins: a later role over an earlier one, and player
    // two's list over player one's.
    for (int role = 0; role < 8; ++role) {
      const int k = static_cast<int>((*lists[p])[static_cast<size_t>(role)]);
      if (k >= 0 && k < df::Keyboard::KEY_COUNT) m_button_of_key[static_cast<size_t>(k)] = ROLES[role];
    }
  }
}

int LocalKeys::buttonOf(Key key) const {
  const int k = static_cast<int>(key);
  return k >= 0 && k < static_cast<int>(m_button_of_key.size()) ? m_button_of_key[static_cast<size_t>(k)] : -1;
}

std::uint16_t LocalKeys::heldNow() const {
  std::uint16_t held = 0;
  // The shift needs a button of 0 or more, which holds because sample() lets only mapped keys into
  // m_down. Two keys of one button set the same bit, so it stays held until both are up.
  for (Key key : m_down) held = static_cast<std::uint16_t>(held | (1u << buttonOf(key)));
  return held;
}

// m_down carries over between calls, so a frame without events still reports the keys held
// earlier. Each event's effect is measured on the button mask, and a button that flips an even
// number of times, at least twice, becomes a tap.
PlayerInput LocalKeys::sample(const std::vector<df::KeyInput>& events) {
  const std::uint16_t start = heldNow();
  std::uint16_t changed_twice = 0;
  std::uint16_t changed_once = 0;
  for (const df::KeyInput& event : events) {
    if (buttonOf(event.key) < 0) continue;
    const std::uint16_t before = heldNow();
    auto at = std::find(m_down.begin(), m_down.end(), event.key);
    // A repeated press of a key already down changes nothing, so each key is in m_down at most
    // once and one release removes it.
    if (event.action == df::KEY_PRESSED && at == m_down.end()) m_down.push_back(event.key);
    if (event.action == df::KEY_RELEASED && at != m_down.end()) m_down.erase(at);
    const std::uint16_t flipped = before ^ heldNow();
    // changed_once holds the parity of flips, so this must run before it is updated. Press then
    // release from up: the first flip sets changed_once, the second sets changed_twice and clears
    // changed_once. A third flip leaves held different from start, and the mask below drops the
    // tap.
    changed_twice = static_cast<std::uint16_t>(changed_twice | (changed_once & flipped));
    changed_once = static_cast<std::uint16_t>(changed_once ^ flipped);
  }
  PlayerInput input;
  input.held = heldNow();
  // Back where it started after going the other way: a tap within the frame.
  input.taps = static_cast<std::uint16_t>(changed_twice & ~(start ^ input.held));
  return input;
}
