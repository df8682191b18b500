// How late the other cat answers a dive coming: threats begin only with this cat in the air
// above it and near, answers are moves away, and only late answers raise the reading.
#include "cpu/ReactionReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/CharacterState.h"
#include "character/PowerState.h"

namespace {

CatView onFloor(float x) {
  CatView cat;
  cat.present = true;
  cat.x = x;
  cat.y = 15;
  cat.airborne = false;
  cat.state = STANDING;
  return cat;
}

CatView above(float x, float up) {
  CatView cat = onFloor(x);
  cat.y -= up;
  cat.airborne = true;
  cat.state = FALLING;
  return cat;
}

// One flight: this cat rises over the other (at x 40) and hangs there; the other cat answers
// `answer_at` frames after the threat with `answer_vx` (0: never), or is knocked out then when
// `knocked_out`. Then this cat lands.
void flight(ReactionReader& reader, int answer_at, float answer_vx, bool knocked_out = false) {
  const CatView me_up = above(35, 6);
  CatView other = onFloor(40);
  reader.watch(above(35, 2), other);  // too low yet: no threat
  for (int frame = 0; frame < ReactionReader::LONGEST + 4; ++frame) {
    if (answer_at > 0 && frame == answer_at) {
      if (knocked_out) other.present = false;
      other.vx = answer_vx;
    }
    reader.watch(me_up, other);
  }
  reader.watch(onFloor(35), onFloor(40));
}

TEST(ReactionReader, ReadsTheShareOfLateAnswers) {
  struct Case {
    const char* what;
    std::vector<int> answers;  // frames after the threat; 0 none
    float lateness;
  };
  const std::vector<Case> cases = {
      {"quick answers", {1, 2, 1, 3}, 0.0f},
      {"late answers", {6, 7, 5, 8}, 1.0f},
      {"one late in four", {1, 6, 2, 1}, 0.25f},
      {"no answer at all is no late answer", {0, 0, 1, 1}, 0.0f},
  };
  for (const Case& c : cases) {
    ReactionReader reader;
    // Away from this cat: the other is to its right, so moving right.
    for (int at : c.answers) flight(reader, at, at > 0 ? 1.6f : 0.0f);
    EXPECT_FLOAT_EQ(reader.lateness(), c.lateness) << c.what;
    EXPECT_EQ(reader.answers(), static_cast<int>(c.answers.size())) << c.what;
  }
}

TEST(ReactionReader, MovingTowardItIsNoAnswer) {
  ReactionReader reader;
  for (int i = 0; i < 4; ++i) flight(reader, 6, -1.6f);  // toward: it waits the whole time
  EXPECT_FLOAT_EQ(reader.lateness(), 0.0f);
  EXPECT_EQ(reader.answers(), 4);
}

TEST(ReactionReader, KnockedOutBeforeAnsweringIsLate) {
  ReactionReader reader;
  for (int i = 0; i < 3; ++i) flight(reader, 6, 0.0f, true);
  flight(reader, 2, 0.0f, true);  // caught at once: no later than a quick answer
  EXPECT_FLOAT_EQ(reader.lateness(), 0.75f);
}

TEST(ReactionReader, NothingReadBeforeEnoughAnswers) {
  ReactionReader reader;
  EXPECT_LT(reader.lateness(), 0.0f);
  for (int i = 1; i < ReactionReader::FIRST_READ; ++i) flight(reader, 6, 1.6f);
  EXPECT_LT(reader.lateness(), 0.0f);
  flight(reader, 6, 1.6f);
  EXPECT_FLOAT_EQ(reader.lateness(), 1.0f);
}

TEST(ReactionReader, OnlyTheLastAnswersCount) {
  ReactionReader reader;
  for (int i = 0; i < ReactionReader::KEPT; ++i) flight(reader, 7, 1.6f);
  for (int i = 0; i < ReactionReader::KEPT; ++i) flight(reader, 1, 1.6f);
  EXPECT_FLOAT_EQ(reader.lateness(), 0.0f);
}

TEST(ReactionReader, NoThreatNoReading) {
  struct Case {
    const char* what;
    CatView me;
    CatView other;
  };
  CatView on_wall = above(35, 6);
  on_wall.state = ON_WALL;
  CatView stunned = onFloor(40);
  stunned.power = DISABLED;
  CatView jumping = above(40, 1);
  const std::vector<Case> cases = {
      {"on the ground beside it", onFloor(35), onFloor(40)},
      {"too far sideways", above(25, 6), onFloor(40)},
      {"not high enough", above(35, 3), onFloor(40)},
      {"clinging to a wall", on_wall, onFloor(40)},
      {"the other stunned", above(35, 6), stunned},
      {"the other in the air", above(35, 8), jumping},
  };
  for (const Case& c : cases) {
    ReactionReader reader;
    for (int i = 0; i < 5; ++i) {
      CatView other = c.other;
      for (int frame = 0; frame < 10; ++frame) {
        if (frame == 6) other.vx = 1.6f;
        reader.watch(c.me, other);
      }
      reader.watch(onFloor(20), onFloor(40));
    }
    EXPECT_EQ(reader.answers(), 0) << c.what;
  }
}

TEST(ReactionReader, OneThreatAFlight) {
  ReactionReader reader;
  CatView other = onFloor(40);
  for (int frame = 0; frame < 3 * ReactionReader::LONGEST; ++frame) {
    other.vx = frame % 10 == 5 ? 1.6f : 0.0f;  // moves away again and again
    reader.watch(above(35, 6), other);
  }
  EXPECT_EQ(reader.answers(), 1);
}

}  // namespace
