// The game's sound effects, each synthesised from scratch: 11 meows, 3 jumps, 2 dashes,
// a stomp, a death, a rising charge, a laser and a hit. Levels are set later by the catalogue.
#ifndef SOUNDGEN_EFFECTS_H
#define SOUNDGEN_EFFECTS_H

#include "Wave.h"

namespace soundgen {

const int MEOW_COUNT = 11;
const int JUMP_COUNT = 3;
const int DASH_COUNT = 2;

// variant counts from 1
Wave makeMeow(int variant);
Wave makeJump(int variant);
Wave makeDash(int variant);
Wave makeStomp();
Wave makeDeath();
Wave makeCharge();
Wave makeLaser();
Wave makeHit();

}  // namespace soundgen

#endif
