// Where key presses and releases come from: window events, terminal input, or a script.
// The input manager polls it once a frame and derives the held-down events itself.
#ifndef DF_KEY_SOURCE_H
#define DF_KEY_SOURCE_H

#include <string>
#include <vector>

#include "df/EventKeyboard.h"
#include "df/Keyboard.h"

namespace df {

struct Config;

struct KeyInput {
  Keyboard::Key key;
  EventKeyboardAction action;  // KEY_PRESSED or KEY_RELEASED
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual int open(const Config& config, std::string& error) = 0;
  // Appends the presses and releases that arrived since the last poll, in arrival order.
  // Sets close_requested when the user closed the window (or its equivalent).
  virtual void poll(std::vector<KeyInput>& out, bool& close_requested) = 0;
  virtual void close() = 0;
};

}  // namespace df

#endif
