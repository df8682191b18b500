// Tells the gamepads which screen is up, so their buttons press the title's keys on the title,
// the pause keys in a pause and the players' keys in a match, and which cat the computer plays.
#ifndef POUNCE_PAD_SCREENS_H
#define POUNCE_PAD_SCREENS_H

#include "df/PadRoster.h"

namespace pad_screens {

// Installs the answer with the engine's pad roster; pause_control::install calls it.
void install();

// The screen and the computer's player as the world stands.
df::PadContext current();

}  // namespace pad_screens

#endif
