// The names of the solidness values, as the trace and the checksum of an object give them.
#include "df/Solidness.h"

namespace df {

const char* solidnessName(int solidness) {
  switch (solidness) {
    case HARD: return "HARD";
    case SOFT: return "SOFT";
    case SPECTRAL: return "SPECTRAL";
    default: break;
  }
  return "UNKNOWN";
}

}  // namespace df
