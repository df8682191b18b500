// Start-up of the game: the resource catalogue loaded under its labels, and the
// title screen put in the world. The entry point and pounce-sim both use these.
#ifndef POUNCE_STARTUP_H
#define POUNCE_STARTUP_H

#include "df/Config.h"

// The game's own settings under df-config.txt: the window title "Pounce" and each player's
// default keys.
df::Config configDefaults();
// Loads, from the data folder of df::Locations::current(), all 47 sprites, the 21 sounds under
// their "one_" and "two_" labels, and the 2 music.
void loadResources();
// True when not one sprite of the catalogue is loaded: the game's data is not where it looked.
bool noSpriteLoaded();
class GameStart;

// Creates the title screen (the world owns it), puts the pause keys in place and returns the
// title screen.
GameStart* populateWorld();

#endif
