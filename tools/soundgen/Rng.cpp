// xorshift64* generator: fast, tiny and fully determined by its seed.
// A zero seed would stay zero forever, so it is replaced by a fixed odd constant.
#include "Rng.h"

namespace soundgen {

Rng::Rng(uint64_t seed) : m_state(seed == 0 ? 0x9E3779B97F4A7C15ULL : seed) {}

uint64_t Rng::next() {
  m_state ^= m_state >> 12;
  m_state ^= m_state << 25;
  m_state ^= m_state >> 27;
  return m_state * 0x2545F4914F6CDD1DULL;
}

float Rng::unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }

float Rng::bipolar() { return unit() * 2.0f - 1.0f; }

}  // namespace soundgen
