// The input phase: polls the key source, delivers presses and releases in arrival order, then one
// held-down event per key still down in key-code order; repeats and stray releases are dropped.
#include "df/InputManager.h"

#include <vector>

#include "KeyRecorder.h"
#include "df/EventKeyboard.h"
#include "df/GameManager.h"
#include "df/platform/FrontEnd.h"

namespace df {

InputManager::InputManager() : m_down() {
  setType("InputManager");
  m_down.fill(false);
}

InputManager::~InputManager() = default;

InputManager& InputManager::getInstance() {
  static InputManager instance;
  return instance;
}

int InputManager::startUp() {
  m_down.fill(false);
  return Manager::startUp();
}

void InputManager::shutDown() {
  m_down.fill(false);
  Manager::shutDown();
}

void InputManager::getInput() {
  GameManager& game = GameManager::getInstance();
  KeySource* p_keys = game.getFrontEnd().keys.get();
  if (p_keys == nullptr) return;

  std::vector<KeyInput> inputs;
  bool close_requested = false;
  p_keys->poll(inputs, close_requested);
  if (close_requested) game.setGameOver(true);

  const long frame = game.getStepCount();
  for (const KeyInput& input : inputs) {
    int code = static_cast<int>(input.key);
    if (code < 0 || code >= Keyboard::KEY_COUNT) continue;
    bool is_down = m_down[static_cast<size_t>(code)];
    if (input.action == KEY_PRESSED) {
      if (is_down) continue;
      m_down[static_cast<size_t>(code)] = true;
    } else if (input.action == KEY_RELEASED) {
      if (!is_down) continue;
      m_down[static_cast<size_t>(code)] = false;
    } else {
      continue;
    }
    KeyRecorder::getInstance().record(frame, input.key, input.action);
    EventKeyboard event(input.key, input.action);
    onEvent(&event);
  }

  for (int code = 0; code < Keyboard::KEY_COUNT; ++code) {
    if (!m_down[static_cast<size_t>(code)]) continue;
    EventKeyboard event(static_cast<Keyboard::Key>(code), KEY_DOWN);
    onEvent(&event);
  }
}

bool InputManager::isKeyDown(Keyboard::Key key) const {
  int code = static_cast<int>(key);
  if (code < 0 || code >= Keyboard::KEY_COUNT) return false;
  return m_down[static_cast<size_t>(code)];
}

bool InputManager::isValid(std::string event_type) const { return event_type == KEYBOARD_EVENT; }

}  // namespace df
