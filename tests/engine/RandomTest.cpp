// The game's generator against the C library's rand(): the same numbers for the same seed
// (the traces of recorded matches depend on it), and a copied state that goes on identically.
#include <gtest/gtest.h>

#include <cstdlib>

#include "df/Random.h"

namespace {

// Seeds where a slip shows: 0 (taken as 1), small ones, one past 2^31 (a negative word),
// the largest, and a clock-like one.
const unsigned int SEEDS[] = {0u, 1u, 2u, 4u, 42u, 2147483647u, 2147483648u, 4294967295u, 1798000123u};

TEST(RandomTest, GivesTheSequenceOfTheCLibrarysRandForEverySeed) {
  for (unsigned int seed : SEEDS) {
    df::Random random(seed);
    std::srand(seed);
    for (int i = 0; i < 5000; ++i) {
      ASSERT_EQ(std::rand(), random.next()) << "seed " << seed << ", draw " << i;
    }
  }
}

TEST(RandomTest, ReseedingStartsTheSequenceAfresh) {
  df::Random random(7);
  const int first = random.next();
  random.next();
  random.seed(7);
  EXPECT_EQ(first, random.next());
  df::Random zero(0), one(1);
  EXPECT_EQ(one.next(), zero.next());
}

TEST(RandomTest, ACopiedStateGoesOnExactlyAsTheOriginal) {
  df::Random random(99);
  for (int i = 0; i < 1234; ++i) random.next();
  df::Random saved = random;
  EXPECT_TRUE(saved == random);
  int ahead[100];
  for (int& value : ahead) value = random.next();
  EXPECT_TRUE(saved != random);
  random = saved;
  for (int value : ahead) ASSERT_EQ(value, random.next());
}

}  // namespace
