// Arena objects whose sprite is missing: one warning line, no sprite, a fixed lifetime,
// and the knock-out chain still goes on to the next stage.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameWorld.h"
#include "character/DeathEffect.h"
#include "character/Laser.h"
#include "character/Respawn.h"
#include "character/Character.h"
#include "df/WorldManager.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

// One row per kind of object, so a single test body covers them all. A new kind needs its own
// maker function and a row whose warning text matches the log exactly.
struct Case {
  const char* name;
  std::vector<std::string> removed;
  const char* warning;
  // Counted in steps up to the one that marks the object for deletion. With 12, it is unmarked
  // after step 11, marked after step 12 and gone after step 13.
  int lifetime;
  // Makes the object; returns it and its time_to_live field.
  std::function<df::Object*(int*& ttl)> make;
  const char* next_type;  // what its end brings, or "" for nothing
};

// The makers hand out the address of the counter because the test holds only a df::Object pointer,
// which it reads through without knowing the concrete type.
df::Object* makeEffect(int*& ttl) {
  DeathEffect* p = new DeathEffect(1);
  ttl = &p->time_to_live;
  return p;
}

df::Object* makeMarker(int*& ttl) {
  Respawn* p = new Respawn(2);
  ttl = &p->time_to_live;
  return p;
}

// A laser needs an owner, so this maker builds a cat too. FIRING holds the cat still, and with
// leaves_death_effect off it adds no death effect of its own.
df::Object* makeLaser(int*& ttl) {
  Character* p_owner = new Character();
  p_owner->player = 1;
  p_owner->setPosition(df::Vector(20, 10));
  p_owner->state = FIRING;
  p_owner->leaves_death_effect = false;
  Laser* p = new Laser(p_owner, p_owner->getPosition(), df::Vector(-1, 0));
  ttl = &p->time_to_live;
  return p;
}

const Case CASES[] = {
    {"death effect", {"sprites/one/one_deatheffect-spr.txt"},
     "DeathEffect::DeathEffect(): Warning! Sprite 'deatheffect' not found", 12, makeEffect, "Respawn"},
    {"respawn marker", {"sprites/two_respawn-spr.txt"},
     "Respawn::Respawn(): Warning! Sprite 'respawn' not found", 15, makeMarker, "Character"},
    {"laser", {"sprites/one_laser-spr.txt"}, "Bullet::Bullet(): Warning! Sprite 'laser' not found", 16,
     makeLaser, ""},
};

}  // namespace

TEST(MissingSprite, ArenaObjectsWarnOnceLiveAFixedTimeAndTheChainGoesOn) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    GameWorldOptions options;
    options.remove = c.removed;
    GameWorld game(options);
    ASSERT_TRUE(game.started());
    int* p_ttl = nullptr;
    df::Object* p_o = c.make(p_ttl);
    // Copied now because the last step deletes the object, after which p_o must not be used.
    std::string type = p_o->getType();
    EXPECT_EQ(game.logCount(c.warning), 1);
    EXPECT_EQ(p_o->getSprite(), nullptr);
    EXPECT_EQ(p_o->getBox().getCorner(), df::Vector(-0.5f, -0.5f));
    EXPECT_EQ(*p_ttl, c.lifetime);

    df::WorldManager& world = df::WorldManager::getInstance();
    game.step(c.lifetime - 1);
    EXPECT_FALSE(world.isMarked(p_o));
    game.step(1);
    EXPECT_TRUE(world.isMarked(p_o));
    // Counted while the object is marked but still in the world. The successor appears only in the
    // following step, so the check is for one more than this number.
    int next_before = std::string(c.next_type).empty() ? 0 : static_cast<int>(game.objectsOfType(c.next_type).size());
    game.step(1);
    EXPECT_TRUE(game.objectsOfType(type).empty());
    if (!std::string(c.next_type).empty()) {
      EXPECT_EQ(static_cast<int>(game.objectsOfType(c.next_type).size()), next_before + 1);
    }
  }
}
