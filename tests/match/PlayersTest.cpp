// The player word, the player's sprites and the respawn points: one answer for each player
// number, none for any other, and points that follow the world's width (half cells kept).
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"
#include "match/Players.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

TEST(Players, WordAndSpriteForEachNumber) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  // A label that a wrong number could build ("_laser", "zero_laser") must never be found.
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  game.dir().write("stray-spr.txt", "frames 1\nwidth 1\nheight 1\ncolor white\nframe\n*\nend\n");
  ASSERT_EQ(resources.loadSprite("stray-spr.txt", "_laser"), 0);

  struct Case {
    int player;
    const char* word;  // nullptr: no player
    const char* laser;
  };
  const Case cases[] = {{1, "one", "one_laser"}, {2, "two", "two_laser"}, {0, nullptr, nullptr},
                        {3, nullptr, nullptr},   {-1, nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    const char* word = playerWord(c.player);
    if (c.word == nullptr) {
      EXPECT_EQ(word, nullptr);
      EXPECT_EQ(playerSprite(c.player, "laser"), nullptr);
      continue;
    }
    ASSERT_NE(word, nullptr);
    EXPECT_STREQ(word, c.word);
    df::Sprite* p_sprite = playerSprite(c.player, "laser");
    ASSERT_NE(p_sprite, nullptr);
    EXPECT_EQ(p_sprite->getLabel(), c.laser);
    EXPECT_EQ(playerSprite(c.player, "no_such_thing"), nullptr);
  }
}

TEST(Players, RespawnPointsFollowTheWidth) {
  struct Case {
    int width;
    int player;
    bool found;
    float x;
  };
  const Case cases[] = {{80, 1, true, 30},    {80, 2, true, 50},    {81, 1, true, 30.5f},
                        {81, 2, true, 50.5f}, {100, 2, true, 60},   {80, 0, false, -7},
                        {80, 3, false, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + ", player " + std::to_string(c.player));
    GameWorldOptions options;
    options.config.window_horizontal_chars = c.width;
    GameWorld game(options);
    ASSERT_TRUE(game.started());
    df::Vector point(-7, -7);
    EXPECT_EQ(respawnPoint(c.player, point), c.found);
    EXPECT_EQ(point, df::Vector(c.x, c.found ? 5 : -7));
  }
}
