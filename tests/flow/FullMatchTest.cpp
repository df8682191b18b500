// A whole match through the engine: player one stomps player two ten times; every point
// passes through the score displays, and the tenth ends the match inside that same update.
#include <gtest/gtest.h>

#include <vector>

#include "GameWorld.h"
#include "character/Character.h"
#include "df/WorldManager.h"
#include "flow/GameOver.h"
#include "flow/GameStart.h"
#include "flow/Points.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

Character* catOf(const GameWorld& game, int player) {
  for (Character* p_cat : game.all<Character>("Character")) {
    if (p_cat->player == player) return p_cat;
  }
  return nullptr;
}

bool alive(int id) { return df::WorldManager::getInstance().objectWithId(id) != nullptr; }

}  // namespace

TEST(FullMatch, TenStompsWinAndTheTitleScreenComesBack) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  GameStart* p_title = static_cast<GameStart*>(game.only("GameStart"));
  game.tap(df::Keyboard::F1);
  game.step(1);
  std::vector<Points*> displays = game.all<Points>("ViewObject");
  ASSERT_EQ(displays.size(), 2u);

  for (int point = 1; point <= 10; point++) {
    SCOPED_TRACE(point);
    // Wait for player two's cat to stand on the platforms.
    Character* p_two = nullptr;
    for (int i = 0; i < 200; i++) {
      p_two = catOf(game, 2);
      if (p_two && p_two->state == STANDING) break;
      game.step(1);
    }
    ASSERT_NE(p_two, nullptr);
    ASSERT_EQ(p_two->state, STANDING);
    Character* p_one = catOf(game, 1);
    ASSERT_NE(p_one, nullptr);

    // Player one drops in from ten cells above and stomps.
    const int victim = p_two->getId();
    p_one->setPosition(df::Vector(p_two->getPosition().getX(), p_two->getPosition().getY() - 10));
    p_one->state = FALLING;
    p_one->airborne = true;
    game.press(df::Keyboard::S);
    for (int i = 0; i < 10 && alive(victim); i++) game.step(1);
    game.release(df::Keyboard::S);
    ASSERT_FALSE(alive(victim));
    EXPECT_EQ(displays[0]->getValue(), point);
    EXPECT_EQ(displays[1]->getValue(), 0);

    if (point < 10) {
      EXPECT_TRUE(game.objectsOfType("GameOver").empty());
      EXPECT_EQ(game.objectsOfType("DeathEffect").size(), 1u);
      // Out of the way of the cat that comes back at the respawn point.
      p_one->setPosition(df::Vector(20, 5));
      p_one->state = FALLING;
      continue;
    }
    // The winning stomp: screen up, arena and loser gone before the frame was drawn.
    std::vector<GameOver*> screens = game.all<GameOver>("GameOver");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]->winner, 1);
    EXPECT_EQ(game.logCount("Points::eventHandler(): END!!!"), 1);
    EXPECT_TRUE(game.objectsOfType("Terrain_Platform").empty());
    EXPECT_TRUE(game.objectsOfType("Terrain_Wall").empty());
    EXPECT_TRUE(game.objectsOfType("DeathEffect").empty());
    ASSERT_EQ(game.objectsOfType("Character").size(), 1u);
    EXPECT_EQ(catOf(game, 1), p_one);
    EXPECT_EQ(p_one->getPosition(), df::Vector(40, 5));
    EXPECT_EQ(p_one->state, FIRING);
  }

  for (int i = 0; i < 150 && !game.objectsOfType("GameOver").empty(); i++) game.step(1);
  ASSERT_EQ(game.objects().size(), 1u);
  EXPECT_TRUE(p_title->isActive());
}
