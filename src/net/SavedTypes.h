// The game's classes made known to saved states: how each is copied and what of its own
// fields goes into a frame's checksum. Called once before the first save.
#ifndef POUNCE_SAVED_TYPES_H
#define POUNCE_SAVED_TYPES_H

void declareSavedTypes();

#endif
