// Names and labels of the gamepad buttons; the tables follow the enumeration order, so a
// name's index is its button code.
#include "df/PadButton.h"

#include <cctype>

namespace df {
namespace Pad {

namespace {
// Translates button codes to names and labels, and names back to codes, by position in two
// parallel tables. A name from buttonName() for a valid code leads back to that code through
// buttonFromName(). The buttons that buttonKept() accepts and those in defaultLayout() do not
// overlap.
const char* const NAMES[] = {"SOUTH",      "EAST",       "WEST",    "NORTH",     "LEFTSHOULDER", "RIGHTSHOULDER",
                             "LEFTTRIGGER", "RIGHTTRIGGER", "SELECT", "START",     "LEFTSTICK",    "RIGHTSTICK",
                             "DPADUP",     "DPADDOWN",   "DPADLEFT", "DPADRIGHT", "HOME"};
const char* const LABELS[] = {"South", "East",   "West",  "North", "LB",        "RB",
                              "LT",    "RT",     "Select", "Start", "L3",       "R3",
                              "Up",    "Down",   "Left",  "Right", "Home"};
// Catches a missing or extra entry at compile time, but not two entries in the wrong order.
static_assert(sizeof(NAMES) / sizeof(NAMES[0]) == BUTTON_COUNT, "one name per button");
static_assert(sizeof(LABELS) / sizeof(LABELS[0]) == BUTTON_COUNT, "one label per button");
}  // namespace

std::string buttonName(Button button) {
  // The range check comes before the table is indexed, so a code outside it yields a fixed text.
  if (button < 0 || button >= BUTTON_COUNT) return "UNDEFINED";
  return NAMES[button];
}

Button buttonFromName(const std::string& name) {
  std::string upper;
  // Case is ignored: "dpadUp" matches "DPADUP". The unsigned char cast is needed because toupper()
  // is undefined for negative char values.
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (int b = 0; b < BUTTON_COUNT; ++b) {
    if (upper == NAMES[b]) return static_cast<Button>(b);
  }
  // Labels are not searched, so "LB" ends here, as does an empty name.
  return UNDEFINED_BUTTON;
}

std::string buttonLabel(Button button) {
  if (button < 0 || button >= BUTTON_COUNT) return "?";
  return LABELS[button];
}

bool buttonKept(Button button) {
  return button == SELECT || button == START || button == HOME || button == DPADUP || button == DPADDOWN ||
         button == DPADLEFT || button == DPADRIGHT;
}

const std::vector<Button>& defaultLayout() {
  // Built once, on the first call; later calls return a reference to the same vector.
  static const std::vector<Button> layout = {SOUTH, EAST, LEFTSHOULDER, RIGHTSHOULDER, WEST};
  return layout;
}

}  // namespace Pad
}  // namespace df
