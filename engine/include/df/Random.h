// The game's random numbers: an additive lagged generator that gives exactly the sequence of
// glibc's rand() for the same seed, on every platform, with a state that copies as a value.
#ifndef DF_RANDOM_H
#define DF_RANDOM_H

#include <array>
#include <cstdint>

namespace df {

class Digest;

class Random {
 public:
  static const int MAX = 2147483647;  // the largest value next() returns, glibc's RAND_MAX

  explicit Random(unsigned int seed = 1);
  // Starts the sequence afresh, as srand(seed) does; seed 0 is taken as 1.
  void seed(unsigned int seed);
  // The next number, 0 to MAX.
  int next();

  bool operator==(const Random& other) const;
  bool operator!=(const Random& other) const { return !(*this == other); }
  // Its whole state into a checksum: two generators that differ anywhere give different sums.
  void addTo(Digest& digest) const;

 private:
  static const int DEGREE = 31;  // words of state
  static const int SEPARATION = 3;
  std::array<std::int32_t, DEGREE> m_state;
  int m_front;  // the word the sum goes into
  int m_rear;   // the word added to it
};

}  // namespace df

#endif
