// glibc's TYPE_3 random(): 31 words seeded by a Park-Miller sequence, 310 outputs discarded,
// then each output is the sum of the words 31 and 3 places back, shifted right by one.
#include "df/Random.h"

#include "df/Digest.h"

namespace df {

Random::Random(unsigned int seed) : m_state(), m_front(0), m_rear(0) { this->seed(seed); }

void Random::seed(unsigned int seed) {
  if (seed == 0) seed = 1;
  // The seed is kept as a signed 32-bit word and the recurrence worked in long, as glibc does,
  // so seeds above 2^31 give its sequence too.
  std::int32_t word = static_cast<std::int32_t>(seed);
  m_state[0] = word;
  for (int i = 1; i < DEGREE; ++i) {
    long hi = word / 127773;
    long lo = word % 127773;
    word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
    if (word < 0) word += 2147483647;
    m_state[i] = word;
  }
  m_front = SEPARATION;
  m_rear = 0;
  for (int i = 0; i < DEGREE * 10; ++i) next();
}

int Random::next() {
  std::uint32_t sum = static_cast<std::uint32_t>(m_state[m_front]) + static_cast<std::uint32_t>(m_state[m_rear]);
  m_state[m_front] = static_cast<std::int32_t>(sum);
  m_front = (m_front + 1) % DEGREE;
  m_rear = (m_rear + 1) % DEGREE;
  return static_cast<int>(sum >> 1);
}

void Random::addTo(Digest& digest) const {
  for (std::int32_t word : m_state) digest.add(static_cast<std::int64_t>(word));
  digest.add(static_cast<std::int64_t>(m_front));
  digest.add(static_cast<std::int64_t>(m_rear));
}

bool Random::operator==(const Random& other) const {
  return m_state == other.m_state && m_front == other.m_front && m_rear == other.m_rear;
}

}  // namespace df
