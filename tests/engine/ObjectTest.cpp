// Tests of object state: defaults, ids, the box rules for sprites and centring,
// and sprite animation with slowdown and wrap-around.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;

// Creates objects in a running engine and compares their state with exact values, first as
// constructed, then after setters and whole frames. An object made with new is in the world at
// once, and leaves it by being marked and then stepped over. A step also draws, which is what
// advances the animation, so those tests step first and then read the screen back with shownRow.
// Sprites stay owned by the test and are handed to objects as raw pointers.
class ObjectTest : public EngineTest {};

// EXPECT_FLOAT_EQ tolerates 4 units in the last place, so rounding in position sums passes while
// 0.99 and 1 stay apart.
void expectBox(const df::Box& box, float x, float y, float w, float h, const std::string& what) {
  EXPECT_FLOAT_EQ(x, box.getCorner().getX()) << what;
  EXPECT_FLOAT_EQ(y, box.getCorner().getY()) << what;
  EXPECT_FLOAT_EQ(w, box.getHorizontal()) << what;
  EXPECT_FLOAT_EQ(h, box.getVertical()) << what;
}

TEST_F(ObjectTest, Defaults) {
  df::Object* p = new df::Object;
  EXPECT_EQ("Object", p->getType());
  EXPECT_EQ(df::HARD, p->getSolidness());
  EXPECT_TRUE(p->isSolid());
  EXPECT_EQ(2, p->getAltitude());
  EXPECT_TRUE(p->isActive());
  EXPECT_TRUE(p->isInWorld());
  EXPECT_EQ(nullptr, p->getSprite());
  EXPECT_FALSE(p->isCentered());
  EXPECT_EQ(0, p->getTransparency());
  EXPECT_EQ(0, p->getSpriteIndex());
  EXPECT_EQ(1, p->getSpriteSlowdown());
  EXPECT_EQ(0, p->getSpriteSlowdownCount());
  EXPECT_EQ(df::Vector(0, 0), p->getPosition());
  EXPECT_EQ(df::Vector(0, 0), p->getVelocity());
  expectBox(p->getBox(), -0.5f, -0.5f, 0.99f, 0.99f, "default box");
  p->setPosition(df::Vector(3, 4));
  p->setVelocity(df::Vector(1, -1));
  // One frame ahead is position plus velocity: (3+1, 4-1) = (4, 3). The object itself has not
  // moved, as the world box below still starts at 3-0.5 = 2.5.
  EXPECT_EQ(df::Vector(4, 3), p->predictPosition());
  expectBox(p->getWorldBox(), 2.5f, 3.5f, 0.99f, 0.99f, "world box");
  expectBox(p->getWorldBox(df::Vector(10, 10)), 9.5f, 9.5f, 0.99f, 0.99f, "world box elsewhere");
  // 7 is no Solidness value: the setter must answer -1 and leave the old value in place.
  EXPECT_EQ(-1, p->setSolidness(static_cast<df::Solidness>(7)));
  EXPECT_EQ(df::HARD, p->getSolidness());
  EXPECT_EQ(0, p->setSolidness(df::SPECTRAL));
  EXPECT_FALSE(p->isSolid());
}

// Numbering from 0 again is for a world with nobody in it: with an object alive it is refused
// and the ids go on counting, so none is ever given twice to objects alive together.
TEST_F(ObjectTest, IdsRestartFromZeroOnlyInAnEmptyWorld) {
  df::WorldManager& world = df::WorldManager::getInstance();
  auto* p_alive = new TestObject;
  const int alive_id = p_alive->getId();
  EXPECT_EQ(world.restartIds(), -1);
  EXPECT_EQ((new TestObject)->getId(), alive_id + 1);
  // The second object was created without keeping its pointer, so it is looked up by its id.
  // Marking removes nothing yet; the step below does.
  for (df::Object* p_o : {static_cast<df::Object*>(p_alive), world.objectWithId(alive_id + 1)}) world.markForDelete(p_o);
  step();
  ASSERT_EQ(world.getAllObjects(true).getCount(), 0);
  EXPECT_EQ(world.restartIds(), 0);
  EXPECT_EQ((new TestObject)->getId(), 0);
}

TEST_F(ObjectTest, IdsAreUniqueAndFoundWhileAlive) {
  std::vector<int> ids;
  for (int i = 0; i < 5; ++i) ids.push_back((new TestObject)->getId());
  // Only growth is required here, not steps of exactly one.
  for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
  df::WorldManager& world = df::WorldManager::getInstance();
  df::Object* third = world.objectWithId(ids[2]);
  ASSERT_NE(nullptr, third);
  world.markForDelete(third);
  step();
  EXPECT_EQ(nullptr, world.objectWithId(ids[2]));
  EXPECT_NE(nullptr, world.objectWithId(ids[3]));
  // The id freed by the deleted object is not reused: the next one goes past the highest given so
  // far.
  EXPECT_GT((new TestObject)->getId(), ids.back());
}

TEST_F(ObjectTest, BoxRulesForSpritesAndCentring) {
  auto sprite = enginetest::makeSprite(5, 3, 1);
  auto* p = new TestObject;
  // With false the sprite leaves the box alone; the default argument below resizes it to 5x3
  // around the position, so the corner is (-5/2, -3/2).
  p->setSprite(sprite.get(), false);
  expectBox(p->getBox(), -0.5f, -0.5f, 0.99f, 0.99f, "sprite without box");
  p->setSprite(sprite.get());
  expectBox(p->getBox(), -2.5f, -1.5f, 5.0f, 3.0f, "sprite with box");
  p->setCentered(true);
  EXPECT_TRUE(p->isCentered());
  // Centring takes one off each size and keeps the corner: 5x3 becomes 4x2, still from (-2.5,
  // -1.5).
  expectBox(p->getBox(), -2.5f, -1.5f, 4.0f, 2.0f, "centred");
  p->setCentered(false);
  expectBox(p->getBox(), -2.5f, -1.5f, 5.0f, 3.0f, "not centred");
  p->setSprite(nullptr);
  EXPECT_EQ(nullptr, p->getSprite());
  expectBox(p->getBox(), -2.5f, -1.5f, 5.0f, 3.0f, "no sprite keeps the box");
  p->setBox(df::Box(df::Vector(1, 2), 3, 4));
  expectBox(p->getBox(), 1, 2, 3, 4, "set box");
}

TEST_F(ObjectTest, AnimationAdvancesEverySlowdownDrawsAndWraps) {
  auto sprite = enginetest::makeSprite(1, 1, 3, 'a');
  auto* p = new TestObject;
  p->setSprite(sprite.get());
  p->setPosition(df::Vector(2, 2));
  p->setSpriteSlowdown(2);
  std::string drawn;
  for (int i = 0; i < 8; ++i) {
    step();
    drawn += shownRow(2)[2];
  }
  // Each draw counts one, and at two the index moves on and the count returns to 0. Eight draws of
  // three frames give aa bb cc aa, leaving index 1 and count 0.
  EXPECT_EQ("aabbccaa", drawn);
  // setSprite restarts at frame 0 with the slowdown count cleared; the slowdown itself stays.
  step();  // draws 'b' and counts one
  EXPECT_EQ(1, p->getSpriteSlowdownCount());
  p->setSprite(sprite.get());
  EXPECT_EQ(0, p->getSpriteIndex());
  EXPECT_EQ(0, p->getSpriteSlowdownCount());
  EXPECT_EQ(2, p->getSpriteSlowdown());
  drawn.clear();
  for (int i = 0; i < 3; ++i) {
    step();
    drawn += shownRow(2)[2];
  }
  // Without the restart the count of one would carry over and the row would read "bcc".
  EXPECT_EQ("aab", drawn);
}

TEST_F(ObjectTest, SlowdownZeroFreezesAndSlowdownOneAdvancesEveryFrame) {
  auto sprite = enginetest::makeSprite(1, 1, 3, 'a');
  auto* p = new TestObject;
  p->setSprite(sprite.get());
  p->setPosition(df::Vector(2, 2));
  std::string drawn;
  for (int i = 0; i < 4; ++i) {
    step();
    drawn += shownRow(2)[2];
  }
  EXPECT_EQ("abca", drawn);
  p->setSpriteSlowdown(0);
  drawn.clear();
  for (int i = 0; i < 3; ++i) {
    step();
    drawn += shownRow(2)[2];
  }
  // Four draws at slowdown 1 went a, b, c, a and left index 1, so the freeze holds 'b', not the
  // 'a' drawn last.
  EXPECT_EQ("bbb", drawn);
  EXPECT_EQ(1, p->getSpriteIndex());
}

TEST_F(ObjectTest, SpriteColourAndTransparencyAreUsed) {
  auto sprite = std::make_unique<df::Sprite>(1);
  sprite->setWidth(3);
  sprite->setHeight(1);
  sprite->setColor(df::MAGENTA);
  sprite->addFrame(df::Frame(3, 1, "< >"));
  auto* back = new TestObject;
  auto fill = enginetest::makeSprite(3, 1, 1, '=');
  back->setSprite(fill.get());
  // Altitude 0 lies beneath the default 2, so the fill is drawn first and can show through.
  back->setAltitude(0);
  back->setPosition(df::Vector(5, 1));
  auto* p = new TestObject;
  p->setSprite(sprite.get());
  p->setTransparency(' ');
  p->setPosition(df::Vector(5, 1));
  step();
  // A sprite three wide at x = 5 covers columns 4 to 6. Its middle space is skipped, so the '='
  // behind stays, along with its own colour.
  EXPECT_EQ("<=>", shownRow(1).substr(4, 3));
  EXPECT_EQ(df::MAGENTA, parts.screen->lastFrame().get(4, 1).color);
  EXPECT_EQ(df::GREEN, parts.screen->lastFrame().get(5, 1).color);
  // 0 means no transparent character, so the space now overwrites the '='.
  p->setTransparency(0);
  step();
  EXPECT_EQ("< >", shownRow(1).substr(4, 3));
}

}  // namespace
