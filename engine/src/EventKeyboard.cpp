// "df::keyboard": one key and whether it was pressed, released or is held down this frame.
// Built by the input manager and delivered at once.
#include "df/EventKeyboard.h"

namespace df {

const std::string KEYBOARD_EVENT = "df::keyboard";

EventKeyboard::EventKeyboard()
    : Event(KEYBOARD_EVENT), m_key_val(Keyboard::UNDEFINED_KEY), m_keyboard_action(UNDEFINED_KEYBOARD_ACTION) {}

EventKeyboard::EventKeyboard(Keyboard::Key key, EventKeyboardAction action)
    : Event(KEYBOARD_EVENT), m_key_val(key), m_keyboard_action(action) {}

void EventKeyboard::setKey(Keyboard::Key key) { m_key_val = key; }
Keyboard::Key EventKeyboard::getKey() const { return m_key_val; }
void EventKeyboard::setKeyboardAction(EventKeyboardAction action) { m_keyboard_action = action; }
EventKeyboardAction EventKeyboard::getKeyboardAction() const { return m_keyboard_action; }

}  // namespace df
