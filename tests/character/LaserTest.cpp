// Laser shots: placement beside the owner, box, solidness and drift, a lifetime of twice the
// sprite's frames, the owner's state given back, who gets hit, and an owner gone meanwhile.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "GameWorld.h"
#include "character/Laser.h"
#include "arena/Terrain.h"
#include "character/Character.h"
#include "df/EventCollision.h"
#include "df/EventOut.h"
#include "df/EventStep.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

const char* const COLLISION_LINE = "LASER COLLISION EVENT~!!!";

// A cat of the player at a place, held still in FIRING so only the laser moves.
Character* stillCat(int player, df::Vector where) {
  Character* p_cat = new Character();
  p_cat->player = player;
  p_cat->setPosition(where);
  p_cat->state = FIRING;
  return p_cat;
}

// How often the laser hit sound has been played: once per hit.
int hits(const GameWorld& game) {
  int count = 0;
  for (const df::AudioAction& action : game.audio()) {
    if (!action.music && action.label == "one_hit_1" && action.action == "play") count++;
  }
  return count;
}

std::string laserSprite(int frames) {
  std::ostringstream text;
  text << "frames " << frames << "\nwidth 40\nheight 1\n";
  for (int i = 0; i < frames; i++) text << "frame\n     " << std::string(30, static_cast<char>('a' + i)) << "\n";
  text << "end\n";
  return text.str();
}

}  // namespace

TEST(Laser, PlacedBesideItsOwnerWithTheCentredSpriteBox) {
  struct Case {
    int player;
    df::Vector direction;
    float x_offset;
    const char* sprite;
  } cases[] = {{1, df::Vector(1, 0), 21, "one_laser"},
               {1, df::Vector(-1, 0), -21, "one_laser"},
               {2, df::Vector(1, 0), 21, "two_laser"},
               {2, df::Vector(-3, 0), -21, "two_laser"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite + std::to_string(static_cast<int>(c.x_offset)));
    GameWorld game;
    ASSERT_TRUE(game.started());
    Character* p_owner = stillCat(c.player, df::Vector(35, 10));
    Laser* p_laser = new Laser(p_owner, df::Vector(35, 10), c.direction);

    EXPECT_FLOAT_EQ(p_laser->x_offset, c.x_offset);
    EXPECT_FLOAT_EQ(p_laser->y_offset, -1);
    EXPECT_EQ(p_laser->getPosition(), df::Vector(35 + c.x_offset, 9));
    ASSERT_NE(p_laser->getSprite(), nullptr);
    EXPECT_EQ(p_laser->getSprite()->getLabel(), c.sprite);
    EXPECT_EQ(p_laser->getSpriteSlowdown(), 2);
    EXPECT_EQ(p_laser->getTransparency(), ' ');
    EXPECT_TRUE(p_laser->isCentered());
    EXPECT_EQ(p_laser->getBox().getCorner(), df::Vector(-20, -0.5f));
    EXPECT_FLOAT_EQ(p_laser->getBox().getHorizontal(), 39);
    EXPECT_FLOAT_EQ(p_laser->getBox().getVertical(), 0);
    EXPECT_EQ(p_laser->getType(), "Laser");
    EXPECT_EQ(p_laser->getSolidness(), df::SOFT);
    EXPECT_EQ(p_laser->getVelocity(), df::Vector(0.0001f, 0));
    EXPECT_EQ(p_laser->getAltitude(), 2);
    EXPECT_EQ(p_laser->time_to_live, 6);
    EXPECT_EQ(p_laser->owner, p_owner);
    EXPECT_EQ(p_laser->owner_id, p_owner->getId());
    EXPECT_EQ(p_laser->getOwner(), p_owner);
    EXPECT_EQ(game.logCount("Laser::laser(): Laser created!"), 1);
  }
}

TEST(Laser, SetOwnerFollowsTheNewOwnersId) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Character* p_first = stillCat(1, df::Vector(10, 10));
  Character* p_second = stillCat(2, df::Vector(60, 10));
  Laser* p_laser = new Laser(p_first, p_first->getPosition(), df::Vector(1, 0));
  p_laser->setOwner(p_second);
  EXPECT_EQ(p_laser->owner, p_second);
  EXPECT_EQ(p_laser->owner_id, p_second->getId());
  EXPECT_EQ(p_laser->getOwner(), p_second);
  // The first cat is now a stranger to the laser and gets hit.
  df::EventCollision collision(p_first, p_laser, p_first->getPosition());
  p_laser->eventHandler(&collision);
  EXPECT_EQ(p_first->power, DISABLED);
  EXPECT_EQ(p_second->power, READY);
}

TEST(Laser, LivesTwiceItsFrameCountThenGivesTheOwnerItsSavedState) {
  for (int frames : {3, 1}) {
    SCOPED_TRACE(frames);
    GameWorldOptions options;
    if (frames != 3) options.write = {{"sprites/one_laser-spr.txt", laserSprite(frames)}};
    GameWorld game(options);
    ASSERT_TRUE(game.started());
    Character* p_owner = stillCat(1, df::Vector(20, 10));
    p_owner->saved_state = STANDING;
    Laser* p_laser = new Laser(p_owner, p_owner->getPosition(), df::Vector(1, 0));
    ASSERT_EQ(p_laser->time_to_live, 2 * frames);
    df::WorldManager& world = df::WorldManager::getInstance();

    game.step(2 * frames - 1);
    EXPECT_EQ(p_owner->state, FIRING);
    EXPECT_FALSE(world.isMarked(p_laser));
    // Whatever saved_state holds when the laser ends is what the owner gets.
    p_owner->saved_state = ON_WALL;
    game.step(1);
    EXPECT_EQ(p_owner->state, ON_WALL);
    EXPECT_TRUE(world.isMarked(p_laser));
    EXPECT_EQ(game.objectsOfType("Laser").size(), 1u);
    game.step(1);
    EXPECT_TRUE(game.objectsOfType("Laser").empty());
  }
}

TEST(Laser, CollisionsHitEveryoneButTheOwnerAndAlwaysLog) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Character* p_owner = stillCat(1, df::Vector(20, 10));
  Character* p_other = stillCat(2, df::Vector(45, 10));
  Terrain* p_block = new Terrain();
  Laser* p_laser = new Laser(p_owner, p_owner->getPosition(), df::Vector(1, 0));

  struct Case {
    const char* name;
    df::Object* p_mover;
    df::Object* p_still;
    int lines;
    bool other_hit;
  } cases[] = {
      {"owner moves into it", p_owner, p_laser, 1, false},
      {"laser moves into owner", p_laser, p_owner, 2, false},
      {"other moves into it", p_other, p_laser, 1, true},
      {"laser moves into other", p_laser, p_other, 2, true},
      {"laser moves into a block", p_laser, p_block, 0, false},
      {"block and laser", p_block, p_laser, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p_owner->power = READY;
    p_other->power = READY;
    int lines_before = game.logCount(COLLISION_LINE);
    int hits_before = hits(game);
    df::EventCollision collision(c.p_mover, c.p_still, df::Vector(0, 0));
    EXPECT_EQ(p_laser->eventHandler(&collision), 1);
    EXPECT_EQ(game.logCount(COLLISION_LINE) - lines_before, c.lines);
    EXPECT_EQ(hits(game) - hits_before, c.other_hit ? 1 : 0);
    EXPECT_EQ(p_other->power, c.other_hit ? DISABLED : READY);
    EXPECT_EQ(p_owner->power, READY);
  }
  // A hit never uses the laser up.
  EXPECT_FALSE(df::WorldManager::getInstance().isMarked(p_laser));
  df::EventOut out;
  EXPECT_EQ(p_laser->eventHandler(&out), 0);
  EXPECT_FALSE(df::WorldManager::getInstance().isMarked(p_laser));
}

TEST(Laser, HitsACatStandingInItOnEveryMoveAndOnceMoreAfterItEnds) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Character* p_owner = stillCat(1, df::Vector(20, 10));
  Character* p_other = stillCat(2, df::Vector(45, 10));
  game.step(1);  // both cats take their firing sprites and boxes
  game.clearAudio();
  int lines_before = game.logCount(COLLISION_LINE);
  new Laser(p_owner, p_owner->getPosition(), df::Vector(1, 0));

  game.step(6);  // the laser's life: it moves in each of these frames
  EXPECT_EQ(hits(game), 6);
  EXPECT_EQ(p_other->power, DISABLED);
  EXPECT_EQ(p_owner->power, READY);
  game.step(1);  // moved once more before it is deleted
  EXPECT_EQ(hits(game), 7);
  EXPECT_TRUE(game.objectsOfType("Laser").empty());
  // Both cats lie in the laser's row: two lines for each of them on each of its moves.
  EXPECT_EQ(game.logCount(COLLISION_LINE) - lines_before, 7 * 2 * 2);
  EXPECT_EQ(p_owner->power, READY);
}

TEST(Laser, AnOwnerGoneMeanwhileIsLeftAloneAndANewCatIsHit) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Character* p_owner = stillCat(1, df::Vector(20, 10));
  game.step(1);
  Laser* p_laser = new Laser(p_owner, p_owner->getPosition(), df::Vector(1, 0));
  game.step(2);
  df::WorldManager::getInstance().markForDelete(p_owner);
  game.step(1);
  ASSERT_TRUE(game.objectsOfType("Character").empty());
  EXPECT_EQ(p_laser->getOwner(), nullptr);

  // A cat of the same player, as a respawn would bring, standing in the laser.
  Character* p_new = stillCat(1, df::Vector(30, 10));
  EXPECT_EQ(p_laser->getOwner(), nullptr);
  game.clearAudio();
  df::EventCollision collision(p_new, p_laser, p_new->getPosition());
  p_laser->eventHandler(&collision);
  EXPECT_EQ(p_new->power, DISABLED);
  EXPECT_EQ(hits(game), 1);

  // The laser runs out (and goes) without touching anyone's state.
  game.step(4);
  EXPECT_TRUE(game.objectsOfType("Laser").empty());
  EXPECT_EQ(p_new->state, FIRING);
  // One hit by hand, then one on each of the laser's last three moves (its box had grown by then).
  EXPECT_EQ(hits(game), 4);
}

TEST(Laser, MissingSpriteLivesSixteenSteps) {
  GameWorldOptions options;
  options.remove = {"sprites/one_laser-spr.txt"};
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  Character* p_owner = stillCat(1, df::Vector(20, 10));
  p_owner->saved_state = JUMPING;
  Laser* p_laser = new Laser(p_owner, p_owner->getPosition(), df::Vector(1, 0));
  EXPECT_EQ(game.logCount("Bullet::Bullet(): Warning! Sprite 'laser' not found"), 1);
  EXPECT_EQ(p_laser->getSprite(), nullptr);
  EXPECT_EQ(p_laser->getType(), "Laser");
  EXPECT_EQ(p_laser->getSolidness(), df::SOFT);
  EXPECT_EQ(p_laser->getPosition(), df::Vector(41, 9));
  EXPECT_EQ(p_laser->time_to_live, 16);
  game.step(15);
  EXPECT_FALSE(df::WorldManager::getInstance().isMarked(p_laser));
  EXPECT_EQ(p_owner->state, FIRING);
  game.step(1);
  EXPECT_TRUE(df::WorldManager::getInstance().isMarked(p_laser));
  EXPECT_EQ(p_owner->state, JUMPING);
  game.step(1);
  EXPECT_TRUE(game.objectsOfType("Laser").empty());
}
