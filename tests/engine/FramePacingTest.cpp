// The game loop's pacing on the headless front end's clock: absolute deadlines one frame apart,
// a late frame caught up without shifting the ones after it, a run too far behind starting
// afresh, a new frame time taking effect, and runDue for loops owned elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "df/EventStep.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;

const std::int64_t FRAME = 33000;  // the default frame time, in microseconds

class FramePacingTest : public EngineTest {
 protected:
  // An object that, in frame n (counted from 1), spends work(n) microseconds of clock time and
  // ends the game after `frames` frames; it notes the clock's time as each frame begins.
  void runFrames(int frames, std::function<std::int64_t(long)> work) {
    auto* p_timer = new TestObject();
    p_timer->registerInterest(df::STEP_EVENT);
    p_timer->on_event = [this, frames, work](TestObject&, const df::Event* p_e) {
      if (p_e->getType() != df::STEP_EVENT) return 0;
      const long n = static_cast<const df::EventStep*>(p_e)->getStepCount();
      starts.push_back(parts.clock->now());
      parts.clock->advance(work(n));
      if (n >= frames) df::GameManager::getInstance().setGameOver();
      return 1;
    };
    df::GameManager::getInstance().run();
  }
  std::vector<std::int64_t> starts;
};

TEST_F(FramePacingTest, DeadlinesAreAbsoluteAndOneFrameApart) {
  const std::int64_t t0 = parts.clock->now();
  // Frames of uneven length, all shorter than a frame: each starts exactly on its deadline.
  runFrames(6, [](long n) { return 1000 * n * 3; });
  ASSERT_EQ(6u, starts.size());
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(t0 + FRAME * static_cast<std::int64_t>(i), starts[i]) << i;
  const std::vector<std::int64_t>& sleeps = parts.clock->getSleeps();
  ASSERT_EQ(5u, sleeps.size());  // no sleep after the frame that ended the game
  for (size_t i = 0; i < sleeps.size(); ++i) EXPECT_EQ(t0 + FRAME * static_cast<std::int64_t>(i + 1), sleeps[i]);
}

TEST_F(FramePacingTest, ALateFrameIsCaughtUpWithoutShiftingTheRest) {
  const std::int64_t t0 = parts.clock->now();
  // Frame 2 takes 2.5 frames: frames 3 and 4 follow at once, frame 5 is back on its deadline.
  runFrames(6, [](long n) { return n == 2 ? FRAME * 5 / 2 : 100; });
  const std::vector<std::int64_t> want = {t0,
                                          t0 + FRAME,
                                          t0 + FRAME * 7 / 2,
                                          t0 + FRAME * 7 / 2 + 100,
                                          t0 + FRAME * 4,
                                          t0 + FRAME * 5};
  EXPECT_EQ(want, starts);
}

TEST_F(FramePacingTest, ARunMoreThanThreeFramesBehindStartsAfresh) {
  const std::int64_t t0 = parts.clock->now();
  // Within three frames of lateness the loop catches up; past that it drops the lost frames.
  struct Case {
    std::int64_t stall;       // clock time frame 1 takes
    std::int64_t frame2_at;   // when frame 2 then begins
    std::int64_t frame3_at;
  };
  const Case cases[] = {
      {FRAME * 4, t0 + FRAME * 4, t0 + FRAME * 4},  // 3 frames behind: caught up at once
      {FRAME * 4 + 1, t0 + FRAME * 4 + 1, t0 + FRAME * 5 + 1},  // just past: afresh from now
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    df::GameManager& game = df::GameManager::getInstance();
    game.shutDown();
    starts.clear();
    startEngine(enginetest::headlessConfig());
    const std::int64_t start = parts.clock->now();
    ASSERT_EQ(t0, start);
    runFrames(3, [&c](long n) { return n == 1 ? c.stall : 0; });
    ASSERT_EQ(3u, starts.size());
    EXPECT_EQ(c.frame2_at, starts[1]);
    EXPECT_EQ(c.frame3_at, starts[2]);
  }
}

TEST_F(FramePacingTest, ANewFrameTimeSpacesTheFollowingDeadlines) {
  const std::int64_t t0 = parts.clock->now();
  runFrames(5, [](long n) {
    if (n == 2) df::GameManager::getInstance().setFrameTime(50);
    return 0;
  });
  const std::vector<std::int64_t> want = {t0, t0 + FRAME, t0 + FRAME + 50000, t0 + FRAME + 100000,
                                          t0 + FRAME + 150000};
  EXPECT_EQ(want, starts);
  df::GameManager::getInstance().setFrameTime(0);  // refused
  EXPECT_EQ(50, df::GameManager::getInstance().getFrameTime());
}

TEST_F(FramePacingTest, RunDueRunsOnlyTheFramesWhoseDeadlinesHaveCome) {
  df::GameManager& game = df::GameManager::getInstance();
  const std::int64_t t0 = parts.clock->now();
  game.runDue();  // the first call runs the first frame at once
  EXPECT_EQ(1, game.getStepCount());
  EXPECT_EQ(t0 + FRAME, game.getNextDeadline());
  parts.clock->advance(FRAME - 1);
  game.runDue();
  EXPECT_EQ(1, game.getStepCount());
  parts.clock->advance(1 + 2 * FRAME);  // now exactly three deadlines on: frames 2, 3 and 4
  game.runDue();
  EXPECT_EQ(4, game.getStepCount());
  EXPECT_EQ(t0 + 4 * FRAME, game.getNextDeadline());
  EXPECT_TRUE(parts.clock->getSleeps().empty());  // runDue never waits
}

}  // namespace
