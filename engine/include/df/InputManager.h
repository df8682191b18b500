// Turns the key source's presses and releases into "df::keyboard" events each frame:
// presses and releases in arrival order, then one held-down event per key that is down.
#ifndef DF_INPUT_MANAGER_H
#define DF_INPUT_MANAGER_H

#include <array>
#include <functional>

#include "df/EventKeyboard.h"
#include "df/Keyboard.h"
#include "df/Manager.h"

namespace df {

class KeySource;

class InputManager : public Manager {
 public:
  static InputManager& getInstance();
  InputManager(const InputManager&) = delete;
  void operator=(const InputManager&) = delete;
  ~InputManager() override;

  int startUp() override;
  void shutDown() override;

  // Sees every press before any object does. When it returns true it has taken the press:
  // no object gets it, nor that key's held-down events or its release.
  using KeyFilter = std::function<bool(Keyboard::Key key)>;
  void setKeyFilter(KeyFilter filter);  // an empty filter takes nothing

  // The input phase of a frame. While the game is paused (GameManager::setPaused) presses
  // and releases go only to the filter; when the pause ends, objects get one press or
  // release for each key whose state changed meanwhile, in key-code order.
  void getInput();
  bool isKeyDown(Keyboard::Key key) const;
  // Takes the frames' keys from `p_source` instead of the front end (nullptr: the front end again).
  // Keys from such a source are not written to the key recording: its owner records them.
  void setKeySource(KeySource* p_source);

  bool isValid(const std::string& event_type) const override;  // only "df::keyboard"

  // The keys' part of the world's state, as (name, field) pairs: what a saved state copies,
  // loads back and puts into a frame's checksum.
  template <class F>
  void savedFields(F&& f) {
    f("keys_down", m_down);
    f("keys_told", m_told);
    f("keys_taken", m_taken);
  }

 private:
  InputManager();
  void deliver(Keyboard::Key key, EventKeyboardAction action);
  void catchUp();

  std::array<bool, Keyboard::KEY_COUNT> m_down;   // what the key source says is down
  std::array<bool, Keyboard::KEY_COUNT> m_told;   // what the objects were told is down
  std::array<bool, Keyboard::KEY_COUNT> m_taken;  // pressed and taken by the filter
  KeyFilter m_filter;
  KeySource* m_p_source;  // nullptr: the front end's keys
};

}  // namespace df

#endif
