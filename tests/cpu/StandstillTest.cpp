// The places where two hard cats would be stuck inside each other for good, which the computer
// must never walk into: letting go of a wall onto the other cat, standing or coming down where a
// cat at a wall lands when it lets go, hanging in the air where the other cat comes back or up
// its side; and the FIRING hold that outlasts its shot. Each case is a field built by hand,
// played for a few frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/CharacterState.h"
#include "character/PlayerKeys.h"
#include "character/PowerState.h"
#include "cpu/ComputerPlayer.h"
#include "cpu/FieldView.h"

namespace {

CatView cat(float x, float y, int state) {
  CatView view;
  view.present = true;
  view.x = x;
  view.y = y;
  view.state = state;
  view.airborne = state != STANDING && state != ON_WALL;
  view.can_jump = !view.airborne;
  return view;
}

// The keys player two's computer presses over `frames` frames of the same field.
std::vector<df::Keyboard::Key> pressesOn(const FieldView& field, CpuLevel level, int frames) {
  ComputerPlayer player(2, level, 21);
  std::vector<df::Keyboard::Key> presses;
  for (int i = 0; i < frames; ++i) {
    std::vector<KeyPress> keys;
    player.play(field, keys);
    for (const KeyPress& key : keys) {
      if (key.action == df::KEY_PRESSED) presses.push_back(key.key);
    }
  }
  return presses;
}

// Player two's keys in force: the defaults, as no configuration is read here.
PlayerKeys keysOfTwo() {
  PlayerKeys keys;
  keysInForce(2, keys);
  return keys;
}

bool has(const std::vector<df::Keyboard::Key>& keys, df::Keyboard::Key key) {
  for (df::Keyboard::Key k : keys) {
    if (k == key) return true;
  }
  return false;
}

TEST(Standstill, NeverPressesTheKeyThatWouldPutTheCatsInsideEachOther) {
  const PlayerKeys two = keysOfTwo();
  struct Case {
    const char* what;
    CatView me, other;
    df::Keyboard::Key never;
    int frames;  // a field that never changes reads as a standstill after 24 frames
  };
  CatView on_left_wall = cat(9.5f, 14.8f, ON_WALL);
  on_left_wall.wall_side = 0;
  CatView on_right_wall = cat(70.5f, 14.8f, ON_WALL);
  on_right_wall.wall_side = 1;
  const std::vector<Case> cases = {
      // Clinging with the other cat just out from the wall: letting go puts it 2 cells out.
      {"let go onto it at the left wall", on_left_wall, cat(19.0f, 14.8f, STANDING), two.right, 60},
      {"let go onto it at the right wall", on_right_wall, cat(61.0f, 14.8f, STANDING), two.left, 60},
      // The other cat clings (or stands beside the wall in its laser's hold): no step into where
      // its letting go would put it.
      {"walk under a clinging cat's drop", cat(21.0f, 14.8f, STANDING), on_left_wall, two.left, 60},
      {"walk under a firing cat at the wall", cat(60.0f, 14.8f, STANDING), cat(70.5f, 14.8f, FIRING), two.right, 60},
      // Coming down beside a clinging cat is the same: no steering in under its drop.
      {"fall in under a clinging cat's drop", cat(59.0f, 10.0f, FALLING), on_right_wall, two.right, 20},
      {"fall in under a drop at the left wall", cat(21.0f, 12.0f, FALLING), on_left_wall, two.left, 20},
  };
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    for (const Case& c : cases) {
      FieldView field;
      field.cats[2] = c.me;
      field.cats[1] = c.other;
      EXPECT_FALSE(has(pressesOn(field, level, c.frames), c.never)) << cpuLevelName(level) << ": " << c.what;
    }
  }
}

TEST(Standstill, StepsBackOutOfWhereACatAtTheWallWouldLand) {
  CatView clinging = cat(9.5f, 14.8f, ON_WALL);
  clinging.wall_side = 0;
  FieldView field;
  field.cats[1] = clinging;
  field.cats[2] = cat(20.0f, 14.8f, STANDING);  // 8.5 out from where it would land
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    ComputerPlayer player(2, level, 4);
    std::vector<KeyPress> keys;
    player.play(field, keys);
    ASSERT_FALSE(keys.empty()) << cpuLevelName(level);
    EXPECT_EQ(keys.front().key, keysOfTwo().right) << cpuLevelName(level);
    EXPECT_EQ(keys.front().action, df::KEY_PRESSED);
  }
}

TEST(Standstill, ComesDownWhereTheOtherCatWillComeBack) {
  // Player one's cat is knocked out; player two's hangs in the air at player one's respawn point.
  FieldView field;
  field.cats[2] = cat(field.respawn_x[1] + 2, field.respawn_y[1] + 3, FALLING);
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    const std::vector<df::Keyboard::Key> presses = pressesOn(field, level, 1);
    EXPECT_TRUE(has(presses, keysOfTwo().stomp)) << cpuLevelName(level);
  }
  // On a wall it lets go rather than wall-jumping across the field.
  CatView clinging = cat(70.5f, 14.8f, ON_WALL);
  clinging.wall_side = 1;
  field.cats[2] = clinging;
  const std::vector<df::Keyboard::Key> presses = pressesOn(field, CpuLevel::HARD, 10);
  EXPECT_TRUE(has(presses, keysOfTwo().left));
  EXPECT_FALSE(has(presses, keysOfTwo().dash_left));
}

TEST(Standstill, DashesOutOfAFiringHoldThatOutlastedItsShot) {
  FieldView field;
  field.cats[1] = cat(60.0f, 14.8f, STANDING);
  field.cats[2] = cat(30.0f, 14.8f, FIRING);
  const std::vector<df::Keyboard::Key> held = pressesOn(field, CpuLevel::HARD, 3);
  EXPECT_TRUE(has(held, keysOfTwo().dash_right)) << "no laser of its own is out: a dash frees it";

  field.laser_count = 1;
  field.lasers[0].owner_player = 2;
  field.lasers[0].left = 6;
  field.lasers[0].right = 24;
  field.lasers[0].top = 13;
  field.lasers[0].bottom = 14;
  const std::vector<df::Keyboard::Key> firing = pressesOn(field, CpuLevel::HARD, 3);
  EXPECT_FALSE(has(firing, keysOfTwo().dash_right) || has(firing, keysOfTwo().dash_left))
      << "its shot is out: the hold ends by itself";
}

TEST(Standstill, TouchingTheOtherCatItGetsApartOrShootsWhenAWallHoldsItThere) {
  const PlayerKeys two = keysOfTwo();
  CatView on_right_wall = cat(70.5f, 14.8f, ON_WALL);
  on_right_wall.wall_side = 1;
  struct Case {
    const char* what;
    CatView me;
    df::Keyboard::Key wanted;
  };
  // The other cat stands against the computer's left side; nothing is moving.
  const std::vector<Case> cases = {
      {"room behind: a dash back parts them", cat(40.0f, 14.8f, STANDING), two.dash_right},
      {"a wall behind: it shoots", cat(70.5f, 14.8f, STANDING), two.charge},
      {"clinging with the other cat below its drop: it shoots", on_right_wall, two.charge},
  };
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    for (const Case& c : cases) {
      FieldView field;
      field.cats[2] = c.me;
      field.cats[1] = cat(c.me.x - 9.0f, 14.8f, STANDING);
      const std::vector<df::Keyboard::Key> presses = pressesOn(field, level, 20);
      EXPECT_TRUE(has(presses, c.wanted)) << cpuLevelName(level) << ": " << c.what;
      EXPECT_FALSE(has(presses, two.dash_left)) << cpuLevelName(level) << ": " << c.what << ", a dash into it";
    }
  }
}

TEST(Standstill, NeverJumpsUpTheSideOfTheOtherCat) {
  // Cornered on the floor, the other cat pressing against it, nothing moving for long enough
  // that it tries other ways out: a jump would rise along the other cat's side and hang there.
  const PlayerKeys two = keysOfTwo();
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    FieldView field;
    field.cats[2] = cat(70.5f, 14.8f, STANDING);
    field.cats[1] = cat(61.5f, 14.8f, STANDING);
    field.cats[1].vx = 1.6f;  // pushing toward the wall
    EXPECT_FALSE(has(pressesOn(field, level, 120), two.jump)) << cpuLevelName(level);
  }
}

}  // namespace
