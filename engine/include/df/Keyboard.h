// Key codes of the keyboard, and their names in capitals ("A", "F1", "LEFTSHIFT").
// The held-down events of a frame come in the order of these codes, so letters are alphabetical.
#ifndef DF_KEYBOARD_H
#define DF_KEYBOARD_H

#include <string>

namespace df {
namespace Keyboard {

enum Key {
  UNDEFINED_KEY = -1,
  A = 0, B, C, D, E, F, G, H, I, J, K, L, M,
  N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  NUM0, NUM1, NUM2, NUM3, NUM4, NUM5, NUM6, NUM7, NUM8, NUM9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  SPACE, RETURN, ESCAPE, TAB, BACKSPACE,
  LEFTARROW, RIGHTARROW, UPARROW, DOWNARROW,
  LEFTSHIFT, RIGHTSHIFT, LEFTCONTROL, RIGHTCONTROL, LEFTALT, RIGHTALT,
  SEMICOLON, COMMA, PERIOD, SLASH, MINUS, EQUAL, QUOTE, TILDE,
  LEFTBRACKET, RIGHTBRACKET, BACKSLASH,
  INSERT, DELETE, HOME, END, PAGEUP, PAGEDOWN, PAUSE,
  // Not a key on the keyboard: the window lost the focus. Front ends report it as a press
  // and its release, so it is delivered, recorded and replayed like a key.
  FOCUSLOST,
  KEY_COUNT  // number of defined keys, not a key
};

// "A", "F1", "LEFTSHIFT", "SEMICOLON", "NUM0" ...; "UNDEFINED" for UNDEFINED_KEY or out of range.
std::string keyName(Key key);
// The inverse of keyName (exact, capitals); UNDEFINED_KEY for an unknown name.
Key keyFromName(const std::string& name);

}  // namespace Keyboard
}  // namespace df

#endif
