// One press or release of a key by a player's fingers: what the computer opponent and the key
// masher hand on each frame, to be delivered like a person's.
#ifndef POUNCE_KEY_PRESS_H
#define POUNCE_KEY_PRESS_H

#include "df/EventKeyboard.h"
#include "df/Keyboard.h"

struct KeyPress {
  df::Keyboard::Key key;
  df::EventKeyboardAction action;  // KEY_PRESSED or KEY_RELEASED
};

#endif
