// Who plays one player's cat: a person at the keyboard, or the computer at a level.
#ifndef POUNCE_SEAT_H
#define POUNCE_SEAT_H

#include "match/CpuLevel.h"

struct Seat {
  bool computer = false;
  CpuLevel level = CpuLevel::NORMAL;
};

#endif
