// "df::keyboard": a key and what happened to it (pressed, released, held down this frame).
// Delivered in the input phase of the frame to every active object registered for it.
#ifndef DF_EVENT_KEYBOARD_H
#define DF_EVENT_KEYBOARD_H

#include "df/Event.h"
#include "df/Keyboard.h"

namespace df {

extern const std::string KEYBOARD_EVENT;  // "df::keyboard"

enum EventKeyboardAction {
  UNDEFINED_KEYBOARD_ACTION = -1,
  KEY_PRESSED,
  KEY_RELEASED,
  KEY_DOWN,  // held down: once every frame while the key is down, from the frame of the press
};

class EventKeyboard : public Event {
 public:
  EventKeyboard();
  EventKeyboard(Keyboard::Key key, EventKeyboardAction action);

  void setKey(Keyboard::Key key);
  Keyboard::Key getKey() const;
  void setKeyboardAction(EventKeyboardAction action);
  EventKeyboardAction getKeyboardAction() const;

 private:
  Keyboard::Key m_key_val;
  EventKeyboardAction m_keyboard_action;
};

}  // namespace df

#endif
