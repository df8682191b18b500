// Printable names of the key codes, used by recordings, scripts and log lines.
// The table follows the enumeration order exactly, so a name's index is its key code.
#include "df/Keyboard.h"

namespace df {
namespace Keyboard {

namespace {
const char* const kKeyNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "NUM0", "NUM1", "NUM2", "NUM3", "NUM4", "NUM5", "NUM6", "NUM7", "NUM8", "NUM9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "SPACE", "RETURN", "ESCAPE", "TAB", "BACKSPACE",
    "LEFTARROW", "RIGHTARROW", "UPARROW", "DOWNARROW",
    "LEFTSHIFT", "RIGHTSHIFT", "LEFTCONTROL", "RIGHTCONTROL", "LEFTALT", "RIGHTALT",
    "SEMICOLON", "COMMA", "PERIOD", "SLASH", "MINUS", "EQUAL", "QUOTE", "TILDE",
    "LEFTBRACKET", "RIGHTBRACKET", "BACKSLASH",
    "INSERT", "DELETE", "HOME", "END", "PAGEUP", "PAGEDOWN", "PAUSE",
    "FOCUSLOST",
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == KEY_COUNT, "one name per key code");
}  // namespace

std::string keyName(Key key) {
  int code = static_cast<int>(key);
  if (code < 0 || code >= KEY_COUNT) return "UNDEFINED";
  return kKeyNames[code];
}

Key keyFromName(const std::string& name) {
  for (int i = 0; i < KEY_COUNT; ++i) {
    if (name == kKeyNames[i]) return static_cast<Key>(i);
  }
  return UNDEFINED_KEY;
}

}  // namespace Keyboard
}  // namespace df
