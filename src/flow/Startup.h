// Start-up of the game: the resource catalogue loaded under its labels, and the
// title screen put in the world. The entry point and pounce-sim both use these.
#ifndef POUNCE_STARTUP_H
#define POUNCE_STARTUP_H

// Loads all 47 sprites, the 21 sounds under their "one_" and "two_" labels, and the 2 music.
void loadResources();
// True when not one sprite of the catalogue is loaded: the game's data is not where it looked.
bool noSpriteLoaded();
// Creates the title screen; the world owns it.
void populateWorld();

#endif
