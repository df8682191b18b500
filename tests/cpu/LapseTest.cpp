// Hard playing down to a slow opponent: only hard does, only against late answers, in a share
// of its windows that grows with them, with the weaker level's numbers, the same for the same seed.
#include "cpu/Lapse.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Steps of 30 frames keep the windows short. The share starts above a lateness of 0.125, gains
// 1000 percent per unit of lateness and stops at 95.
const LapseTuning TUNING = {30, CpuLevel::EASY, 0.125f, 1000, 95};

// Loose windows of `windows` in a row at a steady lateness.
int looseWindows(Lapse& lapse, float lateness, int windows) {
  int loose = 0;
  for (int w = 0; w < windows; ++w) {
    for (int f = 0; f < TUNING.window_frames; ++f) {
      const LevelTuning& now = lapse.step(lateness);
      // Compares addresses, not values: step() must hand back the very object tuningOf() returns,
      // as a copy with equal numbers would fail.
      EXPECT_EQ(&now, lapse.loose() ? &tuningOf(CpuLevel::EASY) : &tuningOf(CpuLevel::HARD));
    }
    // Read once, after the last frame, so a count is of whole windows only if the caller starts on
    // a window boundary.
    loose += lapse.loose() ? 1 : 0;
  }
  return loose;
}

TEST(Lapse, ShareGrowsWithLateAnswers) {
  const Lapse lapse(CpuLevel::HARD, TUNING, 1);
  struct Case {
    float lateness;
    int percent;
  };
  // For 0.15625 the excess is 0.03125, times 1000 is 31.25, so 31; 0.25 would give 125 and is
  // capped at 95.
  const std::vector<Case> cases = {{-1.0f, 0}, {0.0f, 0}, {0.125f, 0}, {0.15625f, 31}, {0.1875f, 62}, {0.25f, 95}, {1.0f, 95}};
  for (const Case& c : cases) EXPECT_EQ(lapse.percentFor(c.lateness), c.percent) << c.lateness;
}

TEST(Lapse, LooseOnlyAgainstLateAnswersAndThenInItsShare) {
  struct Case {
    float lateness;
    int least, most;  // loose windows of 400
  };
  // 31 percent of 400 is 124 and 95 percent is 380; the bounds leave room for the draw.
  const std::vector<Case> cases = {{-1.0f, 0, 0}, {0.1f, 0, 0}, {0.15625f, 95, 155}, {0.5f, 360, 395}};
  for (const Case& c : cases) {
    Lapse lapse(CpuLevel::HARD, TUNING, 7);
    const int loose = looseWindows(lapse, c.lateness, 400);
    EXPECT_GE(loose, c.least) << c.lateness;
    EXPECT_LE(loose, c.most) << c.lateness;
  }
}

TEST(Lapse, WindowsLastTheirLength) {
  Lapse lapse(CpuLevel::HARD, TUNING, 3);
  int changes = 0, frames = 0;
  bool was = lapse.loose();
  for (; frames < 100 * TUNING.window_frames; ++frames) {
    lapse.step(0.15625f);
    // A change is allowed only on a window's first step, where frames is a multiple of 30.
    if (lapse.loose() != was && frames % TUNING.window_frames != 0) ++changes;
    was = lapse.loose();
  }
  EXPECT_EQ(changes, 0) << "a window changed in its middle";
}

TEST(Lapse, EasyAndNormalNeverPlayDown) {
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL}) {
    Lapse lapse(level, 5);
    for (int f = 0; f < 3000; ++f) {
      EXPECT_EQ(&lapse.step(1.0f), &tuningOf(level));
      ASSERT_FALSE(lapse.loose());
    }
  }
  Lapse hard(CpuLevel::HARD, 5);
  EXPECT_GT(looseWindows(hard, 1.0f, 100), 50) << "hard plays down against a cat that answers late";
}

TEST(Lapse, SameSeedSameWindows) {
  auto windows = [](unsigned int seed) {
    Lapse lapse(CpuLevel::HARD, TUNING, seed);
    std::vector<bool> out;
    for (int w = 0; w < 200; ++w) {
      // At 31 percent both kinds of window turn up, so different seeds can show different
      // patterns.
      for (int f = 0; f < TUNING.window_frames; ++f) lapse.step(0.15625f);
      out.push_back(lapse.loose());
    }
    return out;
  };
  EXPECT_EQ(windows(11), windows(11));
  EXPECT_NE(windows(11), windows(12));
}

}  // namespace
