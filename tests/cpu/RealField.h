// A short digest of the match in each frame, for comparing two runs of a headless game on the
// committed sprites and sounds (GameWorldOptions::realData()).
#ifndef POUNCE_TEST_REAL_FIELD_H
#define POUNCE_TEST_REAL_FIELD_H

#include <string>

#include "GameWorld.h"

namespace cputest {

// Every cat, laser and score in the world now, one line.
std::string digest();

}  // namespace cputest

#endif
