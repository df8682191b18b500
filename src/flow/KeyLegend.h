// The title screen's list of controls when keys_one or keys_two replace the default keys or a
// gamepad is connected: drawn over the picture's own list, with the keys or the pad's buttons
// in force for both players.
#ifndef POUNCE_KEY_LEGEND_H
#define POUNCE_KEY_LEGEND_H

#include <string>

#include "df/Keyboard.h"
#include "df/Vector.h"

// How a key is written on screen: "W", "7", ";", "Left Shift", "Up".
std::string keyLabel(df::Keyboard::Key key);

// Draws the list when either player's keys differ from the defaults or either player has a
// pad; nothing otherwise.
// `centre` is the centre of the 80 x 24 title picture.
void drawKeyLegend(df::Vector centre);

#endif
