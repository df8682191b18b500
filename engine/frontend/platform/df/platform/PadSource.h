// Where gamepads are read: the window's joysticks, the browser's Gamepad API, or a test's fake.
// Polled once a frame for the state of every pad connected now.
#ifndef DF_PAD_SOURCE_H
#define DF_PAD_SOURCE_H

#include <array>
#include <string>
#include <vector>

#include "df/PadButton.h"

namespace df {

struct PadState {
  int id = 0;        // stays the same while the pad stays connected
  std::string name;  // as the system names it
  std::array<bool, Pad::BUTTON_COUNT> buttons{};
  float stick_x = 0;  // the left stick, -1 (left) to 1 (right)
  float stick_y = 0;  // -1 (up) to 1 (down)
};

class PadSource {
 public:
  virtual ~PadSource() = default;
  // Replaces `pads` with the pads connected now.
  virtual void poll(std::vector<PadState>& pads) = 0;
};

}  // namespace df

#endif
