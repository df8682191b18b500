// Start-up of the game: the resource catalogue loaded under its labels, and the
// title screen put in the world. The entry point and pounce-sim both use these.
#ifndef POUNCE_STARTUP_H
#define POUNCE_STARTUP_H

// Loads all 47 sprites, the 21 sounds under their "one_" and "two_" labels, and the 2 music.
void loadResources();
class GameStart;

// Creates the title screen and returns it; the world owns it.
GameStart* populateWorld();

#endif
