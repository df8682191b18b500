// Turns the key source's presses and releases into "df::keyboard" events each frame:
// presses and releases in arrival order, then one held-down event per key that is down.
#ifndef DF_INPUT_MANAGER_H
#define DF_INPUT_MANAGER_H

#include <array>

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

  // The input phase of a frame.
  void getInput();
  bool isKeyDown(Keyboard::Key key) const;
  // Takes the frames' keys from `p_source` instead of the front end (nullptr: the front end again).
  // Keys from such a source are not written to the key recording: its owner records them.
  void setKeySource(KeySource* p_source);

  bool isValid(const std::string& event_type) const override;  // only "df::keyboard"

 private:
  friend class SavedState;
  InputManager();
  std::array<bool, Keyboard::KEY_COUNT> m_down;
  KeySource* m_p_source;  // nullptr: the front end's keys
};

}  // namespace df

#endif
