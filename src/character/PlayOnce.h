// Plays a sound the cat asked for once, if the catalogue had it: a missing label
// plays nothing.
#ifndef POUNCE_PLAY_ONCE_H
#define POUNCE_PLAY_ONCE_H

#include "df/Sound.h"

inline void playOnce(df::Sound* p_sound) {
  if (p_sound != nullptr) p_sound->play(false);
}

#endif
