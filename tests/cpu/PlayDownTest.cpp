// Hard playing down to a slow opponent, in the computer itself: it does against a cat that
// moves away from its dives late, not against one that answers at once, nor against one that
// fires at random, nor at any other level; and its keys replay all the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/CharacterState.h"
#include "cpu/ComputerPlayer.h"
#include "cpu/FieldView.h"
#include "df/Keyboard.h"
#include "match/CpuLevel.h"

namespace {

const int CYCLE = 40;    // frames of one flight over the other cat and a stretch on the floor
const int FLIGHT = 24;   // ... of them in the air above it
const int CYCLES = 60;

struct Flights {
  int down_frames = 0;            // frames it played down
  int down_once_heard = 0;        // ... from the fourth flight on, once three shots are heard
  std::vector<std::string> keys;  // "FRAME+KEY" / "FRAME-KEY"
};

// Player two's computer flies over player one's cat again and again (the field sets where its
// cat is); player one's cat moves away `answer_at` frames into each flight. Firing wildly, it
// fires facing away from the computer's cat at every landing.
Flights playFlights(CpuLevel level, int answer_at, bool fires_wildly, unsigned int seed) {
  ComputerPlayer player(2, level, seed);
  Flights run;
  for (int frame = 0; frame < CYCLE * CYCLES; ++frame) {
    const int t = frame % CYCLE;
    FieldView field;
    CatView& other = field.cats[1];
    other.present = true;
    other.x = 40;
    other.y = 15;
    other.airborne = false;
    other.can_jump = true;
    other.facing = 1;  // away from the computer's cat, on its left
    other.state = fires_wildly && t >= FLIGHT && t < FLIGHT + 6 ? FIRING : STANDING;
    // Away from the computer's cat, then back: the next flight finds it standing again.
    if (t >= answer_at && t < FLIGHT) other.vx = 1.6f;
    CatView& me = field.cats[2];
    me.present = true;
    me.x = t < FLIGHT ? 35.0f : 10.0f + static_cast<float>(t % 2);
    me.y = t < FLIGHT ? 9.0f : 15.0f;
    me.airborne = t < FLIGHT;
    me.state = t < FLIGHT ? FALLING : STANDING;
    me.can_jump = t >= FLIGHT;
    std::vector<KeyPress> keys;
    player.play(field, keys);
    for (const KeyPress& key : keys) {
      run.keys.push_back(std::to_string(frame) + (key.action == df::KEY_PRESSED ? "+" : "-") +
                         df::Keyboard::keyName(key.key));
    }
    if (player.playingDown()) ++run.down_frames;
    if (player.playingDown() && frame >= 3 * CYCLE + FLIGHT) ++run.down_once_heard;
  }
  return run;
}

TEST(PlayDown, OnlyHardAndOnlyAgainstLateAnswers) {
  struct Case {
    const char* what;
    CpuLevel level;
    int answer_at;
    bool fires_wildly;
    bool plays_down;
  };
  const std::vector<Case> cases = {
      {"hard, answered at once", CpuLevel::HARD, 1, false, false},
      {"hard, answered late", CpuLevel::HARD, 8, false, true},
      {"hard, late but firing at random", CpuLevel::HARD, 8, true, false},
      {"normal, answered late", CpuLevel::NORMAL, 8, false, false},
      {"easy, answered late", CpuLevel::EASY, 8, false, false},
  };
  for (const Case& c : cases) {
    for (unsigned int seed = 1; seed <= 3; ++seed) {
      const Flights run = playFlights(c.level, c.answer_at, c.fires_wildly, seed);
      if (c.plays_down) {
        // Most of its windows once the reading is in, never all of them.
        EXPECT_GT(run.down_frames, CYCLE * CYCLES / 2) << c.what << ", seed " << seed;
        EXPECT_LT(run.down_frames, CYCLE * CYCLES) << c.what << ", seed " << seed;
      } else if (c.fires_wildly) {
        // Before its third shot it is just a slow cat.
        EXPECT_EQ(run.down_once_heard, 0) << c.what << ", seed " << seed;
      } else {
        EXPECT_EQ(run.down_frames, 0) << c.what << ", seed " << seed;
      }
    }
  }
}

TEST(PlayDown, ItsKeysReplayWhileItPlaysDown) {
  const Flights late = playFlights(CpuLevel::HARD, 8, false, 4);
  EXPECT_EQ(playFlights(CpuLevel::HARD, 8, false, 4).keys, late.keys) << "the same seed played other keys";
  EXPECT_NE(playFlights(CpuLevel::HARD, 8, false, 5).keys, late.keys) << "another seed played the same keys";
  ASSERT_GT(late.down_frames, 0);
}

}  // namespace
