// How an object takes part in collisions.
// HARD blocks HARD; HARD and SOFT both report collisions; SPECTRAL takes no part.
#ifndef DF_SOLIDNESS_H
#define DF_SOLIDNESS_H

namespace df {

enum Solidness {
  HARD,
  SOFT,
  SPECTRAL,
};

// "HARD", "SOFT" or "SPECTRAL" (the trace's words); "UNKNOWN" for any other value.
const char* solidnessName(int solidness);

}  // namespace df

#endif
