// The kinds of sound a cat asks its sound set for; some have several variants
// of which one is drawn at random on every request.
#ifndef POUNCE_SOUND_ACTION_H
#define POUNCE_SOUND_ACTION_H

enum SoundAction {
  SOUND_JUMP = 0,
  SOUND_STOMP = 1,
  SOUND_DASH = 2,
  SOUND_DEATH = 3,
  SOUND_LASER = 4,
  SOUND_CHARGE = 5,
  SOUND_MEOW = 6,
};

#endif
