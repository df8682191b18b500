// A cat that fires at nothing, again and again (a key masher), is met by the computer in front
// of it without standing about, shot first, and dived on by way of the air above its line; a cat
// whose shots were aimed at it is not.
#include <gtest/gtest.h>

#include <vector>

#include "character/CharacterState.h"
#include "character/PlayerKeys.h"
#include "character/PowerState.h"
#include "cpu/ComputerPlayer.h"
#include "cpu/FieldView.h"
#include "match/CpuLevel.h"

namespace {

const int SHOTS = 3;
const int SHOT_EVERY = 60;
const int SHOT_FRAMES = 16;
const int WATCH_FROM = SHOTS * SHOT_EVERY + 20;  // the last shot heard at every level
const int WATCH_TO = WATCH_FROM + 240;

struct Watched {
  int idle_frames = 0;    // frames its computer held no direction key
  int charges = 0;        // presses of its charge key
};

// The field at `frame`: the shooter at x 20 firing its shots facing `shots_facing`, the computer
// standing at x 45.
FieldView shooterField(int frame, int shots_facing) {
  FieldView field;
  CatView& other = field.cats[1];
  other.present = true;
  other.x = 20;
  other.y = 15;
  other.airborne = false;
  other.can_jump = true;
  const bool firing = frame < SHOTS * SHOT_EVERY && frame % SHOT_EVERY < SHOT_FRAMES;
  other.state = firing ? FIRING : STANDING;
  other.facing = firing ? shots_facing : 1;
  CatView& me = field.cats[2];
  me.present = true;
  me.x = frame % 2 == 0 ? 45.0f : 45.1f;  // a cat held still for long tries another way out
  me.y = 15;
  me.state = STANDING;
  me.airborne = false;
  me.can_jump = true;
  return field;
}

// Player one's cat stands on the floor 25 cells left of player two's computer, firing SHOTS
// shots facing `shots_facing` (0 left, away from the computer; 1 right, at it); between them
// and afterwards it faces the computer. Watches the computer after the last shot.
Watched watchAfterShots(CpuLevel level, int shots_facing, unsigned int seed) {
  ComputerPlayer player(2, level, seed);
  PlayerKeys two;
  keysInForce(2, two);
  bool left = false, right = false;
  Watched watched;
  for (int frame = 0; frame < WATCH_TO; ++frame) {
    FieldView field = shooterField(frame, shots_facing);
    std::vector<KeyPress> keys;
    player.play(field, keys);
    for (const KeyPress& key : keys) {
      const bool down = key.action == df::KEY_PRESSED;
      if (key.key == two.left) left = down;
      if (key.key == two.right) right = down;
      if (frame >= WATCH_FROM && (key.key == two.charge || key.key == two.charge_alt) && down) ++watched.charges;
    }
    if (frame >= WATCH_FROM && left == right) ++watched.idle_frames;
  }
  return watched;
}

TEST(WildShooter, InFrontOfACatFiringAtNothingItNeverStandsAboutAndShootsFirst) {
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    int wild_idle = 0, aimed_idle = 0, wild_charges = 0, aimed_charges = 0;
    for (unsigned int seed = 1; seed <= 4; ++seed) {
      const Watched wild = watchAfterShots(level, 0, seed);
      const Watched aimed = watchAfterShots(level, 1, seed);
      wild_idle += wild.idle_frames;
      aimed_idle += aimed.idle_frames;
      wild_charges += wild.charges;
      aimed_charges += aimed.charges;
    }
    EXPECT_EQ(wild_idle, 0) << cpuLevelName(level) << ": stood about in front of a cat firing at random";
    // Every level stands about now and then in front of a cat that shoots only at it.
    EXPECT_GT(aimed_idle, 0) << cpuLevelName(level) << ": aimed shots read as random ones";
    EXPECT_GT(wild_charges, 0) << cpuLevelName(level);
    if (tuningOf(level).laser_chance < 50) {
      EXPECT_GT(wild_charges, 2 * aimed_charges) << cpuLevelName(level) << ": it did not shoot a random shooter first";
    }
  }
}

// After the same shots the computer's cat is in the air off to the side of the shooter (which
// now runs on the spot, so it is no still target), high enough to pass over it: whether it
// dashes on toward it (a dash left) within two frames. A dash key pressed on the frame before
// cannot be pressed again on the first.
bool dashesOverAfterShots(CpuLevel level, int shots_facing, unsigned int seed) {
  ComputerPlayer player(2, level, seed);
  PlayerKeys two;
  keysInForce(2, two);
  for (int frame = 0; frame <= WATCH_FROM + 1; ++frame) {
    FieldView field = shooterField(frame, shots_facing);
    CatView& other = field.cats[1];
    CatView& me = field.cats[2];
    if (frame >= WATCH_FROM) {
      // 9.5 cells above it and 15 to the side: out of every level's diving reach.
      other.vx = 1.6f;
      me.x = 35;
      me.y = 5.5f;
      me.state = FALLING;
      me.airborne = true;
      me.can_jump = false;
    }
    std::vector<KeyPress> keys;
    player.play(field, keys);
    if (frame < WATCH_FROM) continue;
    for (const KeyPress& key : keys) {
      if (key.key == two.dash_left && key.action == df::KEY_PRESSED) return true;
    }
  }
  return false;
}

TEST(WildShooter, OverACatFiringAtNothingItDashesOnAtOnce) {
  const unsigned int SEEDS = 8;
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    unsigned int wild = 0, aimed = 0;
    for (unsigned int seed = 1; seed <= SEEDS; ++seed) {
      if (dashesOverAfterShots(level, 0, seed)) ++wild;
      if (dashesOverAfterShots(level, 1, seed)) ++aimed;
    }
    EXPECT_EQ(wild, SEEDS) << cpuLevelName(level) << ": over a random shooter it waited for its fall";
    // Against shots aimed at it, a level that seldom dashes keeps to its own odds.
    if (tuningOf(level).dash_chance < 50) {
      EXPECT_LT(aimed, SEEDS) << cpuLevelName(level) << ": aimed shots read as random ones";
    }
  }
}

}  // namespace
