// Pausing and leaving a match: Esc (or the window losing the focus) pauses a match, Esc
// resumes it and Enter ends it, back to the title as after a finished match.
#ifndef POUNCE_PAUSE_CONTROL_H
#define POUNCE_PAUSE_CONTROL_H

#include "df/Keyboard.h"

namespace pause_control {

// Puts the pause keys in front of every object; populateWorld calls it after start-up.
void install();

// The input manager's key filter: true when the press was a pause key that acted.
bool onPress(df::Keyboard::Key key);

// A match is on: the title screen is switched off and no game-over screen is up.
bool matchRunning();

}  // namespace pause_control

#endif
