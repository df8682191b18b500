// The input phase: polls the key source, delivers presses and releases in arrival order, then one
// held-down event per key still down in key-code order; repeats and stray releases are dropped.
#include "df/InputManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "df/KeyRecorder.h"
#include "df/EventKeyboard.h"
#include "df/GameManager.h"
#include "df/platform/FrontEnd.h"

namespace df {

InputManager::InputManager() : m_down(), m_told(), m_taken(), m_p_source(nullptr) {
  setType("InputManager");
  m_down.fill(false);
  m_told.fill(false);
  m_taken.fill(false);
}

InputManager::~InputManager() = default;

InputManager& InputManager::getInstance() {
  static InputManager instance;
  return instance;
}

int InputManager::startUp() {
  m_down.fill(false);
  m_told.fill(false);
  m_taken.fill(false);
  m_filter = nullptr;
  return Manager::startUp();
}

void InputManager::shutDown() {
  m_down.fill(false);
  m_told.fill(false);
  m_taken.fill(false);
  m_filter = nullptr;
  m_p_source = nullptr;
  Manager::shutDown();
}

void InputManager::setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }

// Objects hear of a key going down once and of it going up once, whatever the source sent.
void InputManager::deliver(Keyboard::Key key, EventKeyboardAction action) {
  const size_t code = static_cast<size_t>(key);
  const bool down = action == KEY_PRESSED;
  if (m_told[code] == down) return;
  m_told[code] = down;
  EventKeyboard event(key, action);
  onEvent(&event);
}

void InputManager::catchUp() {
  for (int code = 0; code < Keyboard::KEY_COUNT; ++code) {
    const size_t c = static_cast<size_t>(code);
    if (m_taken[c] || m_down[c] == m_told[c]) continue;
    deliver(static_cast<Keyboard::Key>(code), m_down[c] ? KEY_PRESSED : KEY_RELEASED);
  }
}

void InputManager::getInput() {
  GameManager& game = GameManager::getInstance();
  KeySource* p_keys = m_p_source ? m_p_source : game.getFrontEnd().keys.get();
  const bool recorded = m_p_source == nullptr;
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
    if (recorded) KeyRecorder::getInstance().record(frame, input.key, input.action);

    const size_t c = static_cast<size_t>(code);
    const bool was_paused = game.isPaused();
    if (input.action == KEY_RELEASED && m_taken[c]) {
      m_taken[c] = false;
      continue;
    }
    if (input.action == KEY_PRESSED && m_filter && m_filter(input.key)) {
      m_taken[c] = true;
    } else if (!was_paused && !game.isPaused()) {
      deliver(input.key, input.action);
    }
    if (was_paused && !game.isPaused()) catchUp();
  }

  if (game.isPaused()) return;
  // One event for all the held keys, its key changed for each: a frame builds no event per key.
  EventKeyboard held(Keyboard::UNDEFINED_KEY, KEY_DOWN);
  // Eight keys at a time are passed over while none of them is held: a frame holds few of the
  // keyboard's keys. Each key is still read when its turn comes, as a handler may change them.
  const size_t count = m_told.size();
  size_t code = 0;
  while (code < count) {
    if (code + sizeof(std::uint64_t) <= count) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, m_told.data() + code, sizeof eight);
      if (eight == 0) {
        code += sizeof eight;
        continue;
      }
    }
    const size_t end = std::min(count, code + sizeof(std::uint64_t));
    for (; code < end; ++code) {
      if (!m_told[code]) continue;
      held.setKey(static_cast<Keyboard::Key>(code));
      onEvent(&held);
    }
  }
}

bool InputManager::isKeyDown(Keyboard::Key key) const {
  int code = static_cast<int>(key);
  if (code < 0 || code >= Keyboard::KEY_COUNT) return false;
  return m_down[static_cast<size_t>(code)];
}

void InputManager::setKeySource(KeySource* p_source) { m_p_source = p_source; }

bool InputManager::isValid(const std::string& event_type) const { return event_type == KEYBOARD_EVENT; }

}  // namespace df
