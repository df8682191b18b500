// Respawn markers: placed at the player's respawn point, one frame a step for as many steps as
// the sprite has frames, then the player's new cat there; nothing is left behind at shut-down.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "character/DeathEffect.h"
#include "character/Respawn.h"
#include "character/Character.h"
#include "df/EventOut.h"
#include "df/EventStep.h"
#include "df/GameManager.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "headless/HeadlessFrontEnd.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

struct PlayerCase {
  int player;
  int width;
  float x;
  int facing;
  const char* sprite;
};
const PlayerCase PLAYERS[] = {
    {1, 80, 30, 1, "one_respawn"},
    {2, 80, 50, 0, "two_respawn"},
    {1, 100, 40, 1, "one_respawn"},
    {2, 100, 60, 0, "two_respawn"},
    {1, 81, 30.5f, 1, "one_respawn"},  // half cells are kept, not rounded away
    {2, 81, 50.5f, 0, "two_respawn"},
};

GameWorldOptions worldOfWidth(int width) {
  GameWorldOptions options;
  options.config.window_horizontal_chars = width;
  return options;
}

}  // namespace

TEST(Respawn, StandsAtThePlayersRespawnPoint) {
  for (const PlayerCase& c : PLAYERS) {
    SCOPED_TRACE(std::string(c.sprite) + " width " + std::to_string(c.width));
    GameWorld game(worldOfWidth(c.width));
    ASSERT_TRUE(game.started());
    Respawn* p_marker = new Respawn(c.player);
    EXPECT_EQ(p_marker->player, c.player);
    EXPECT_EQ(p_marker->getPosition(), df::Vector(c.x, 5));
    ASSERT_NE(p_marker->getSprite(), nullptr);
    EXPECT_EQ(p_marker->getSprite()->getLabel(), c.sprite);
    EXPECT_EQ(p_marker->time_to_live, 4);
    EXPECT_EQ(p_marker->getSpriteSlowdown(), 1);
    EXPECT_EQ(p_marker->getType(), "Respawn");
    EXPECT_EQ(p_marker->getSolidness(), df::SPECTRAL);
    EXPECT_EQ(p_marker->getAltitude(), 2);
    EXPECT_FLOAT_EQ(p_marker->getBox().getHorizontal(), 3);
  }
}

TEST(Respawn, ShowsEachFrameOnceThenBringsTheNewCat) {
  for (const PlayerCase& c : PLAYERS) {
    SCOPED_TRACE(std::string(c.sprite) + " width " + std::to_string(c.width));
    GameWorld game(worldOfWidth(c.width));
    ASSERT_TRUE(game.started());
    Respawn* p_marker = new Respawn(c.player);
    int column = static_cast<int>(c.x);
    // The 3 x 3 marker centred on (x, 5) has its top row on row 4; the frame number is in its middle.
    std::string shown;
    for (int i = 0; i < 4; i++) {
      EXPECT_TRUE(game.objectsOfType("Character").empty());
      EXPECT_FALSE(df::WorldManager::getInstance().isMarked(p_marker));
      game.step(1);
      shown += game.row(4).substr(column, 1);
    }
    EXPECT_EQ(shown, "0123");
    EXPECT_TRUE(df::WorldManager::getInstance().isMarked(p_marker));
    EXPECT_TRUE(game.objectsOfType("Character").empty());

    game.step(1);
    EXPECT_TRUE(game.objectsOfType("Respawn").empty());
    std::vector<Character*> cats = game.all<Character>("Character");
    ASSERT_EQ(cats.size(), 1u);
    EXPECT_EQ(cats[0]->player, c.player);
    EXPECT_EQ(cats[0]->facing, c.facing);
    EXPECT_EQ(cats[0]->getPosition(), df::Vector(c.x, 5));
    EXPECT_EQ(cats[0]->state, FALLING);
    EXPECT_EQ(cats[0]->power, READY);
    EXPECT_TRUE(cats[0]->leaves_death_effect);
  }
}

TEST(Respawn, EventHandlerTakesOnlySteps) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Respawn* p_marker = new Respawn(1);
  DeathEffect* p_effect = new DeathEffect(1);
  df::EventStep step(1);
  df::EventOut out;
  EXPECT_EQ(p_marker->eventHandler(&out), 0);
  EXPECT_EQ(p_effect->eventHandler(&out), 0);
  EXPECT_EQ(p_marker->time_to_live, 4);
  EXPECT_EQ(p_effect->time_to_live, 3);
  EXPECT_EQ(p_marker->eventHandler(&step), 1);
  EXPECT_EQ(p_effect->eventHandler(&step), 1);
  EXPECT_EQ(p_marker->time_to_live, 3);
  EXPECT_EQ(p_effect->time_to_live, 2);
}

TEST(Respawn, DeletedEarlyStillBringsTheCat) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Respawn* p_marker = new Respawn(2);
  game.step(1);
  df::WorldManager::getInstance().markForDelete(p_marker);
  game.step(1);
  std::vector<Character*> cats = game.all<Character>("Character");
  ASSERT_EQ(cats.size(), 1u);
  EXPECT_EQ(cats[0]->player, 2);
  EXPECT_EQ(cats[0]->getPosition(), df::Vector(50, 5));
}

TEST(Respawn, ShutDownEndsTheComebackChainAfterOneStage) {
  // Without marker sprites every marker made writes a warning, so the log counts them.
  GameWorldOptions options;
  options.remove = {"sprites/one_respawn-spr.txt", "sprites/two_respawn-spr.txt"};
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  const std::string marker_made = "Respawn::Respawn(): Warning! Sprite 'respawn' not found";
  Character* p_cat = new Character();
  p_cat->player = 1;
  p_cat->setPosition(df::Vector(20, 10));
  new DeathEffect(2);
  new Respawn(1);
  game.step(1);
  ASSERT_EQ(game.logCount(marker_made), 1);
  ASSERT_EQ(game.logCount("CHARACTER MADE!"), 1);
  game.shutDown();

  // The objects still in the world make their successors as usual: the cat a death effect,
  // the effect a marker, the marker a cat. Those successors never join the world and make
  // nothing in turn, so the chain stops there.
  EXPECT_EQ(game.logCount("DeathEffect::DeathEffect(): ONE TYPE"), 1);
  EXPECT_EQ(game.logCount(marker_made), 2);
  EXPECT_EQ(game.logCount("CHARACTER MADE!"), 2);

  // A fresh engine starts with an empty world.
  df::HeadlessParts parts{};
  df::Config config;
  config.frontend = "headless";
  ASSERT_EQ(df::GameManager::getInstance().startUp(config, df::makeHeadlessFrontEnd(&parts)), 0);
  EXPECT_EQ(df::WorldManager::getInstance().getAllObjects(true).getCount(), 0);
  df::GameManager::getInstance().shutDown();
}
