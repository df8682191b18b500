// Printable names of the key codes, used by recordings, scripts and log lines.
// The table follows the enumeration order exactly, so a name's index is its key code.
#include "df/Keyboard.h"

#include <unordered_map>

namespace df {
namespace Keyboard {

namespace {
const char* const KEY_NAMES[] = {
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
static_assert(sizeof(KEY_NAMES) / sizeof(KEY_NAMES[0]) == KEY_COUNT, "one name per key code");
}  // namespace

std::string keyName(Key key) {
  int code = static_cast<int>(key);
  if (code < 0 || code >= KEY_COUNT) return "UNDEFINED";
  return KEY_NAMES[code];
}

Key keyFromName(const std::string& name) {
  // Built once: a key script of tens of thousands of lines looks a name up on each.
  static const std::unordered_map<std::string, Key> BY_NAME = [] {
    std::unordered_map<std::string, Key> by_name;
    for (int i = 0; i < KEY_COUNT; ++i) by_name.emplace(KEY_NAMES[i], static_cast<Key>(i));
    return by_name;
  }();
  const auto found = BY_NAME.find(name);
  return found == BY_NAME.end() ? UNDEFINED_KEY : found->second;
}

}  // namespace Keyboard
}  // namespace df
