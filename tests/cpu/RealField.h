// A headless game on copies of the committed sprites and sounds, and a short digest of the
// match in each frame, for comparing two runs.
#ifndef POUNCE_TEST_REAL_FIELD_H
#define POUNCE_TEST_REAL_FIELD_H

#include <string>

#include "GameWorld.h"

namespace cputest {

// Options for a GameWorld whose folder holds the real data, with the title screen made.
testsupport::GameWorldOptions realData();
// Every cat, laser and score in the world now, one line.
std::string digest();

}  // namespace cputest

#endif
