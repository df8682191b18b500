// A gamepad's buttons in the browser's standard order (south is A on an Xbox pad, cross on a
// PlayStation one), their names in capitals, and the buttons a player's moves default to.
#ifndef DF_PAD_BUTTON_H
#define DF_PAD_BUTTON_H

#include <string>
#include <vector>

namespace df {
namespace Pad {

enum Button {
  UNDEFINED_BUTTON = -1,
  SOUTH = 0, EAST, WEST, NORTH,
  LEFTSHOULDER, RIGHTSHOULDER, LEFTTRIGGER, RIGHTTRIGGER,
  SELECT, START, LEFTSTICK, RIGHTSTICK,
  DPADUP, DPADDOWN, DPADLEFT, DPADRIGHT,
  HOME,
  BUTTON_COUNT  // number of buttons, not a button
};

// What a player's buttons do, in the order pad_one and pad_two list them.
const int PAD_ROLE_COUNT = 5;
const char* const PAD_ROLES[PAD_ROLE_COUNT] = {"jump", "stomp", "dash left", "dash right", "laser"};

// "SOUTH", "LEFTSHOULDER", ...; "UNDEFINED" for anything else.
std::string buttonName(Button button);
// The inverse of buttonName, in any case; UNDEFINED_BUTTON for an unknown name.
Button buttonFromName(const std::string& name);
// How the title writes a button: "South", "LB", "L3".
std::string buttonLabel(Button button);
// Start, select, home and the d-pad keep their own jobs (pausing, running) and take no move.
bool buttonKept(Button button);
// SOUTH EAST LEFTSHOULDER RIGHTSHOULDER WEST: jump, stomp, dash left, dash right, laser.
const std::vector<Button>& defaultLayout();

}  // namespace Pad
}  // namespace df

#endif
