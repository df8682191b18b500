// One player's keys in one frame, as the rollback session and the wire carry them: which of
// the ten buttons are held at the frame's end, and which were tapped (pressed and let go, or
// let go and pressed again) within it.
#ifndef POUNCE_PLAYER_INPUT_H
#define POUNCE_PLAYER_INPUT_H

#include <cstdint>
#include <vector>

#include "df/platform/KeySource.h"

enum Button {
  BUTTON_JUMP,
  BUTTON_LEFT,
  BUTTON_RIGHT,
  BUTTON_STOMP,
  BUTTON_DASH_LEFT,
  BUTTON_DASH_RIGHT,
  BUTTON_FIRE,
  BUTTON_START,  // F1
  BUTTON_QUIT,   // F3
  BUTTON_PAUSE,  // Esc
  BUTTON_END,    // Enter: ends a paused match
  BUTTON_COUNT
};

const std::uint16_t BUTTON_MASK = (1u << BUTTON_COUNT) - 1;
// The buttons either player may use for the title and the match as a whole.
const std::uint16_t SHARED_BUTTONS =
    (1u << BUTTON_START) | (1u << BUTTON_QUIT) | (1u << BUTTON_PAUSE) | (1u << BUTTON_END);

struct PlayerInput {
  std::uint16_t held = 0;
  std::uint16_t taps = 0;  // only meaningful where held did not change since the frame before

  bool operator==(const PlayerInput& other) const { return held == other.held && taps == other.taps; }
  bool operator!=(const PlayerInput& other) const { return !(*this == other); }
  bool valid() const { return (held & ~BUTTON_MASK) == 0 && (taps & ~BUTTON_MASK) == 0; }
  // What the other player is assumed to do until their keys arrive: hold what they held.
  PlayerInput predictedNext() const { return PlayerInput{held, 0}; }
};

// The button a key of either key set drives (W A D S Q E F LeftShift, I J L K U O H Semicolon,
// F1, F3, Esc, Enter); -1 for any other key.
int buttonOfKey(df::Keyboard::Key key);
// The match key of a player's button: player one's key set for 1, player two's for 2.
df::Keyboard::Key keyOfButton(int player, int button);

// The key presses and releases of one frame of a same-keyboard match of both players' keys,
// given each player's keys in the frame before and in this one: player one's buttons, player
// two's, then the shared ones (held by either), each in button order.
void matchKeys(const PlayerInput& one_before, const PlayerInput& one, const PlayerInput& two_before,
               const PlayerInput& two, std::vector<df::KeyInput>& out);

// Turns a keyboard's presses and releases into one PlayerInput per frame.
class LocalKeys {
 public:
  // Either default key set drives the buttons.
  LocalKeys();
  // Either of these key sets (eight keys each, in the configuration's order: jump, stomp,
  // dash left, dash right, charge, second charge, left, right) drives the buttons; a list
  // that is not eight keys long stands for that player's default set.
  LocalKeys(const std::vector<df::Keyboard::Key>& one, const std::vector<df::Keyboard::Key>& two);

  // The player's keys at the end of a frame whose events are `events` (in arrival order).
  PlayerInput sample(const std::vector<df::KeyInput>& events);

 private:
  std::uint16_t heldNow() const;
  int buttonOf(df::Keyboard::Key key) const;
  std::vector<int> m_button_of_key;       // by key code: its button, or -1
  std::vector<df::Keyboard::Key> m_down;  // keys of either set held now
};

#endif
