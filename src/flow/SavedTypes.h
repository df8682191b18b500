// The game's classes made known to saved states: how each is copied and its list of fields,
// which a frame's checksum and the trace both read. Called before the first save or trace.
#ifndef POUNCE_SAVED_TYPES_H
#define POUNCE_SAVED_TYPES_H

void declareSavedTypes();

#endif
