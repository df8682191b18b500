// The game on the committed sprites/ and sounds/: the title shows, cats stand on the floor,
// a stomp from the top of a jump scores, a laser across the floor stuns, a wall is clung to,
// a knocked-out cat is back within 2 seconds and the game-over picture leaves the winner in sight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "character/Character.h"
#include "character/CharacterState.h"
#include "character/PowerState.h"
#include "df/Keyboard.h"
#include "df/Sprite.h"
#include "df/SpriteFile.h"
#include "flow/GameOver.h"
#include "flow/Points.h"

namespace {

using Key = df::Keyboard::Key;

class RealData : public ::testing::Test {
 protected:
  RealData() : world(testsupport::GameWorldOptions::realData()) {}

  // F1 on the title screen, then time for both cats to fall onto the floor.
  void startMatch() {
    ASSERT_TRUE(world.started());
    world.tap(df::Keyboard::F1);
    world.step(45);
    ASSERT_NE(cat(1), nullptr);
    ASSERT_NE(cat(2), nullptr);
  }

  Character* cat(int player) const {
    for (Character* c : world.all<Character>("Character")) {
      if (c->player == player) return c;
    }
    return nullptr;
  }

  int score(int player) const {
    for (Points* p : world.all<Points>("ViewObject")) {
      if (p->player == player) return p->getValue();
    }
    return -1;
  }

  // Steps one frame at a time until done() holds; false when it never did within `limit` frames.
  template <class Done>
  bool stepUntil(Done done, int limit) {
    for (int i = 0; i < limit; i++) {
      if (done()) return true;
      world.step();
    }
    return done();
  }

  testsupport::GameWorld world;
};

// Row y of frame 0 of a committed sprite file.
std::string spriteRow(const std::string& path, int y) {
  std::string error;
  std::unique_ptr<df::Sprite> s = df::SpriteFile::load(std::string(POUNCE_SOURCE_DIR) + "/" + path, error);
  if (!s) return error;
  std::string row;
  for (int x = 0; x < s->getWidth(); x++) row += s->getFrame(0).getCell(x, y);
  return row;
}

TEST_F(RealData, EveryFileLoadsWithoutAComplaint) {
  ASSERT_TRUE(world.started());
  const std::string log = world.log();
  EXPECT_EQ(log.find("cannot load"), std::string::npos) << log;
  EXPECT_EQ(log.find("not found"), std::string::npos) << log;
  EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
}

TEST_F(RealData, TheTitleFillsTheScreenWithItsKeys) {
  ASSERT_TRUE(world.started());
  world.step();
  // The 80 x 24 title picture is drawn whole, corner at (0, 0).
  for (int y = 0; y < 24; y++) EXPECT_EQ(world.row(y), spriteRow("sprites/gamestart-spr.txt", y)) << "row " << y;
  EXPECT_NE(world.screenText().find("F1  start"), std::string::npos);
  EXPECT_NE(world.screenText().find("F3  quit"), std::string::npos);
}

TEST_F(RealData, CatsStandOnTheFloorWithNoGap) {
  ASSERT_NO_FATAL_FAILURE(startMatch());
  const std::string floor_row = world.row(19);
  for (int player : {1, 2}) {
    Character* c = cat(player);
    EXPECT_EQ(c->state, STANDING) << player;
    const float bottom = c->getPosition().getY() + c->getBox().getCorner().getY() + c->getBox().getVertical();
    EXPECT_GT(bottom, 18.0f) << player;
    EXPECT_LE(bottom, 19.0f) << player;
    // The row right above the floor holds the cat's feet.
    const int x = static_cast<int>(c->getPosition().getX());
    const std::string feet = world.row(18).substr(static_cast<size_t>(x - 4), 9);
    EXPECT_NE(feet.find_first_not_of(' '), std::string::npos) << "player " << player << " floats: '" << feet << "'";
    EXPECT_EQ(floor_row.substr(static_cast<size_t>(x - 4), 9), std::string(9, '=')) << player;
  }
}

TEST_F(RealData, AStompFromTheTopOfAJumpScores) {
  ASSERT_NO_FATAL_FAILURE(startMatch());
  Character* one = cat(1);
  // Walk up to the other cat, stopping short of it.
  world.press(df::Keyboard::D);
  ASSERT_TRUE(stepUntil([&] { return one->getPosition().getX() >= 37.0f; }, 20));
  world.release(df::Keyboard::D);
  world.step(2);
  ASSERT_EQ(one->state, STANDING);
  // Jump straight up; at the top, drift right over the other cat, then dive.
  world.tap(df::Keyboard::W);
  ASSERT_TRUE(stepUntil([&] { return one->state == FALLING; }, 15));
  world.press(df::Keyboard::D);
  world.step(2);
  world.release(df::Keyboard::D);
  world.tap(df::Keyboard::S);
  ASSERT_TRUE(stepUntil([&] { return score(1) == 1; }, 15)) << world.screenText();
  EXPECT_EQ(score(2), 0);
  EXPECT_EQ(world.objectsOfType("DeathEffect").size(), 1u);
}

TEST_F(RealData, ALaserAcrossTheFloorStunsTheOtherCat) {
  ASSERT_NO_FATAL_FAILURE(startMatch());
  world.tap(df::Keyboard::F);
  ASSERT_TRUE(stepUntil([&] { return !world.objectsOfType("Laser").empty(); }, 30));
  EXPECT_EQ(cat(1)->state, FIRING);
  ASSERT_TRUE(stepUntil([&] { return cat(2)->power == DISABLED; }, 5)) << world.screenText();
  EXPECT_EQ(score(1), 0);  // a laser stuns but does not score
}

TEST_F(RealData, RunningIntoAWallClingsToIt) {
  ASSERT_NO_FATAL_FAILURE(startMatch());
  Character* one = cat(1);
  world.press(df::Keyboard::A);
  ASSERT_TRUE(stepUntil([&] { return one->state == ON_WALL; }, 30)) << world.screenText();
  world.release(df::Keyboard::A);
  world.step(3);
  EXPECT_EQ(one->state, ON_WALL);
  EXPECT_EQ(one->wall_side, 0);
  ASSERT_NE(one->getSprite(), nullptr);
  EXPECT_EQ(one->getSprite()->getLabel(), "one_character_right_wall");
  // Clinging right beside the wall block (x 3 to 5), not inside it nor away from it.
  const float left = one->getPosition().getX() + one->getBox().getCorner().getX();
  EXPECT_GE(left, 5.0f);
  EXPECT_LT(left, 7.0f);
}

TEST_F(RealData, AKnockedOutCatIsBackWithinTwoSeconds) {
  ASSERT_NO_FATAL_FAILURE(startMatch());
  world.tap(df::Keyboard::F3);  // knocks out both cats
  ASSERT_TRUE(stepUntil([&] { return world.objectsOfType("Character").empty(); }, 3));
  const long gone = world.frame();
  ASSERT_TRUE(stepUntil([&] { return world.objectsOfType("Character").size() == 2; }, 60));
  EXPECT_LT(world.frame() - gone, 60);
}

TEST_F(RealData, TheGameOverPictureLeavesTheWinnerInSight) {
  ASSERT_NO_FATAL_FAILURE(startMatch());
  new GameOver(1);
  world.step(2);  // the first step shows the frozen winner's firing pose, the second draws it
  // The frozen winner stands at (40, 5): 8 rows from row 1, 9 columns from 36.
  ASSERT_EQ(world.objectsOfType("Character").size(), 1u);
  for (int y = 0; y < 8; y++) {
    EXPECT_EQ(world.row(1 + y).substr(36, 9), spriteRow("sprites/one/one_character_right_firing-spr.txt", y))
        << "row " << 1 + y << "\n" << world.screenText();
  }
  EXPECT_NE(world.screenText().find("#####"), std::string::npos);  // the big letters show too
}

}  // namespace
