// A small seeded pseudo-random generator (xorshift64*) for noise voices and jitter.
// Our own so the generated sounds are the same bytes on every machine and every run.
#ifndef SOUNDGEN_RNG_H
#define SOUNDGEN_RNG_H

#include <cstdint>

namespace soundgen {

class Rng {
 public:
  explicit Rng(uint64_t seed);
  uint64_t next();
  // Uniform in [-1, 1).
  float bipolar();
  // Uniform in [0, 1).
  float unit();

 private:
  uint64_t m_state;
};

}  // namespace soundgen

#endif
