// Cornered in the real game: the computer's cat stands against a wall with the other cat pressed
// against it, pushing toward that wall for good (as a cat heading for its wall to cling to does).
// The boxes touch, so no move gets either out while they do; the computer must still get out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameWorld.h"
#include "character/Character.h"
#include "character/CharacterState.h"
#include "character/PlayerKeys.h"
#include "cpu/ComputerPlayer.h"
#include "cpu/FieldView.h"
#include "flow/Points.h"

namespace {

using testsupport::GameWorld;

const int FRAMES = 600;     // 20 s of play
const long NEAR_BOUND = 450;  // 15 s within 4 cells: it tries the other ways out for 7.5 s first

Character* catOf(const GameWorld& game, int player) {
  for (Character* p_cat : game.all<Character>("Character")) {
    if (p_cat->player == player) return p_cat;
  }
  return nullptr;
}

int scoreOf(const GameWorld& game, int player) {
  for (Points* p_points : game.all<Points>("ViewObject")) {
    if (p_points->player == player) return p_points->getValue();
  }
  return -1;
}

TEST(Cornered, PressedAgainstAWallByACatThatPushesForGoodItGetsOutAndScores) {
  struct Case {
    const char* what;
    float computer_x, other_x;  // boxes 9 wide: 9 apart is touching
  };
  const std::vector<Case> cases = {
      {"at the right wall", 70.2f, 61.2f},
      {"at the left wall", 9.8f, 18.8f},
  };
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    for (const Case& c : cases) {
      GameWorld game(testsupport::GameWorldOptions::realData());
      ASSERT_TRUE(game.started());
      game.press(df::Keyboard::F1);
      game.step(30);  // both cats down on the floor
      Character* p_computer = catOf(game, 2);
      Character* p_other = catOf(game, 1);
      ASSERT_NE(p_computer, nullptr);
      ASSERT_NE(p_other, nullptr);
      const float floor_y = p_computer->getPosition().getY();
      p_computer->setPosition(df::Vector(c.computer_x, floor_y));
      p_other->setPosition(df::Vector(c.other_x, floor_y));
      PlayerKeys one;
      keysInForce(1, one);
      game.press(c.computer_x > c.other_x ? one.right : one.left);  // held from now on

      ComputerPlayer player(2, level, 7);
      long near = 0, longest_near = 0;
      for (int frame = 0; frame < FRAMES && scoreOf(game, 2) == 0; ++frame) {
        const FieldView field = readField();
        std::vector<KeyPress> keys;
        player.play(field, keys);
        for (const KeyPress& key : keys) {
          if (key.action == df::KEY_PRESSED) {
            game.press(key.key);
          } else {
            game.release(key.key);
          }
        }
        game.step();
        const CatView& me = field.cat(2);
        const CatView& other = field.cat(1);
        const bool close = me.present && other.present && std::fabs(me.x - other.x) <= 9 + 4 &&
                           std::fabs(me.y - other.y) <= 8 + 4;
        near = close ? near + 1 : 0;
        if (near > longest_near) longest_near = near;
      }
      EXPECT_GT(scoreOf(game, 2), 0) << cpuLevelName(level) << " " << c.what << ": never got out to score";
      EXPECT_LT(longest_near, NEAR_BOUND) << cpuLevelName(level) << " " << c.what << ": pinned for over 15 s";
    }
  }
}

}  // namespace
