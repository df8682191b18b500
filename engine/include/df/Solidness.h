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

}  // namespace df

#endif
