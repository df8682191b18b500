// Helpers for the cat tests: a headless game on the fixture data, blocks of a chosen size,
// cats placed and dressed, a "score" listener, and reads of the sounds played.
#ifndef POUNCE_TEST_CAT_WORLD_H
#define POUNCE_TEST_CAT_WORLD_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "character/Character.h"
#include "df/Box.h"
#include "df/Event.h"
#include "df/Object.h"
#include "df/Vector.h"
#include "df/WorldManager.h"
#include "match/EventScore.h"

namespace cattest {

// A terrain block whose box is set directly, so a test picks its size and place.
// The cats know terrain only by its type string.
inline df::Object* makeBlock(const std::string& type, df::Vector centre, float width,
                             float height) {
  df::Object* p_block = new df::Object;
  p_block->setType(type);
  p_block->setBox(df::Box(df::Vector(-width / 2, -height / 2), width, height));
  p_block->setPosition(centre);
  return p_block;
}

inline df::Object* makePlatform(df::Vector centre, float width = 10) {
  return makeBlock("Terrain_Platform", centre, width, 2);
}

inline df::Object* makeWall(df::Vector centre) { return makeBlock("Terrain_Wall", centre, 2, 14); }

// A cat made the way its creators make it. Dressed, it has its first sprite (and so its
// 7 x 8 box) at once instead of at its first step.
inline Character* makeCat(int player, df::Vector where, bool dressed = true) {
  Character* p_cat = new Character;
  p_cat->player = player;
  p_cat->setPosition(where);
  if (player == 2) p_cat->faceLeft();
  if (dressed) p_cat->updateSprite();
  return p_cat;
}

// Records the player of every "score" event it is handed.
class ScoreListener : public df::Object {
 public:
  ScoreListener() {
    setType("ScoreListener");
    setSolidness(df::SPECTRAL);
    registerInterest(SCORE_EVENT);
  }
  int eventHandler(const df::Event* p_e) override {
    if (p_e->getType() != SCORE_EVENT) return 0;
    players.push_back(static_cast<const EventScore*>(p_e)->getPlayer());
    return 1;
  }
  std::vector<int> players;
};

inline bool isMarked(const df::Object* p_o) {
  return df::WorldManager::getInstance().isMarked(p_o);
}

// Labels of the sounds started, in order.
inline std::vector<std::string> soundsPlayed(const testsupport::GameWorld& world) {
  std::vector<std::string> labels;
  for (const df::AudioAction& a : world.audio()) {
    if (!a.music && a.action == "play") labels.push_back(a.label);
  }
  return labels;
}

inline int countStarting(const std::vector<std::string>& labels, const std::string& prefix) {
  int n = 0;
  for (const std::string& label : labels) {
    if (label.compare(0, prefix.size(), prefix) == 0) n++;
  }
  return n;
}

// A whole game per test on the full fixture data.
class CatWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }
  // A fresh game, for table cases whose knocked-out cats would otherwise come back later.
  void restart(testsupport::GameWorldOptions options = testsupport::GameWorldOptions()) {
    world.reset();
    world = std::make_unique<testsupport::GameWorld>(options);
    ASSERT_TRUE(world->started());
  }
  void TearDown() override { world.reset(); }

  // Steps until the cat stands on terrain; fails the test if it does not within 30 frames.
  void land(Character* p_cat) {
    for (int i = 0; i < 30 && p_cat->state != STANDING; i++) world->step();
    ASSERT_EQ(p_cat->state, STANDING);
    ASSERT_FALSE(p_cat->airborne);
  }

  // A player-one cat standing on a 60-cell platform whose top is at y = 19.
  Character* standingCat(float x = 40) {
    makePlatform(df::Vector(40, 20), 60);
    Character* p_cat = makeCat(1, df::Vector(x, 14.5f));
    land(p_cat);
    return p_cat;
  }

  std::unique_ptr<testsupport::GameWorld> world;
};

}  // namespace cattest

#endif
