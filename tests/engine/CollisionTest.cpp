// Tests of movement and collisions in the world update: touching edges, HARD against HARD,
// HARD against SOFT, SPECTRAL, the order of the events, and "df::out".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "df/EventCollision.h"
#include "df/EventOut.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;

// Unit boxes with their corner on the position, so edges fall on whole numbers.
TestObject* unitObject(std::vector<std::string>* trace, const std::string& name, df::Vector pos,
                       df::Solidness solid) {
  auto* p = new TestObject(name);
  p->setBox(df::Box(df::Vector(0, 0), 1.0f, 1.0f));
  p->setSolidness(solid);
  p->setPosition(pos);
  p->on_event = [trace](TestObject& self, const df::Event* e) {
    if (e->getType() == df::COLLISION_EVENT) {
      auto* c = static_cast<const df::EventCollision*>(e);
      trace->push_back(self.getType() + ": " + c->getObject1()->getType() + "->" + c->getObject2()->getType());
    } else if (e->getType() == df::OUT_EVENT) {
      trace->push_back(self.getType() + ": out");
    }
    return 1;
  };
  return p;
}

class CollisionTest : public EngineTest {
 protected:
  std::vector<std::string> trace;
};

TEST_F(CollisionTest, SolidnessDecidesEventsAndBlocking) {
  struct Case {
    const char* name;
    df::Solidness mover, other;
    bool reported, moved;
  } cases[] = {
      {"hard into hard is refused", df::HARD, df::HARD, true, false},
      {"hard into soft passes", df::HARD, df::SOFT, true, true},
      {"soft into hard passes", df::SOFT, df::HARD, true, true},
      {"soft into soft passes", df::SOFT, df::SOFT, true, true},
      {"spectral mover ignores hard", df::SPECTRAL, df::HARD, false, true},
      {"hard ignores spectral", df::HARD, df::SPECTRAL, false, true},
  };
  for (const Case& c : cases) {
    trace.clear();
    TestObject* mover = unitObject(&trace, "mover", df::Vector(10, 5), c.mover);
    TestObject* other = unitObject(&trace, "other", df::Vector(12, 5), c.other);
    mover->setVelocity(df::Vector(1, 0));  // to x = 11: its edge touches the other's at 12
    step();
    std::vector<std::string> expected;
    if (c.reported) expected = {"mover: mover->other", "other: mover->other"};
    EXPECT_EQ(expected, trace) << c.name;
    EXPECT_FLOAT_EQ(c.moved ? 11.0f : 10.0f, mover->getPosition().getX()) << c.name;
    df::WorldManager::getInstance().markForDelete(mover);
    df::WorldManager::getInstance().markForDelete(other);
    step();
  }
}

TEST_F(CollisionTest, JustApartIsNoCollision) {
  TestObject* mover = unitObject(&trace, "mover", df::Vector(10, 5), df::HARD);
  unitObject(&trace, "other", df::Vector(12.01f, 5), df::HARD);
  mover->setVelocity(df::Vector(1, 0));
  step();
  EXPECT_TRUE(trace.empty());
  EXPECT_FLOAT_EQ(11.0f, mover->getPosition().getX());
}

TEST_F(CollisionTest, OneEventPerObjectTouchedInCreationOrder) {
  // Created in the order c, a, b; the mover overlaps all three, and b spans several grid cells
  // but is reported once.
  TestObject* mover = unitObject(&trace, "mover", df::Vector(20, 10), df::SOFT);
  unitObject(&trace, "c", df::Vector(21.5f, 10), df::SOFT);
  unitObject(&trace, "a", df::Vector(20.5f, 10.5f), df::HARD);
  TestObject* b = unitObject(&trace, "b", df::Vector(21, 9.5f), df::SOFT);
  b->setBox(df::Box(df::Vector(0, 0), 3.0f, 3.0f));  // a big one, across several grid cells
  unitObject(&trace, "far", df::Vector(40, 10), df::HARD);
  mover->setVelocity(df::Vector(1, 0));
  step();
  std::vector<std::string> expected = {"mover: mover->c", "c: mover->c", "mover: mover->a",
                                       "a: mover->a",     "mover: mover->b", "b: mover->b"};
  EXPECT_EQ(expected, trace);
  EXPECT_FLOAT_EQ(21.0f, mover->getPosition().getX());
}

TEST_F(CollisionTest, RefusedMoveStillReportsEveryTouch) {
  TestObject* mover = unitObject(&trace, "mover", df::Vector(10, 5), df::HARD);
  unitObject(&trace, "wall", df::Vector(11.5f, 5), df::HARD);
  unitObject(&trace, "cloud", df::Vector(11, 5.5f), df::SOFT);
  mover->setVelocity(df::Vector(1, 0));
  step();
  std::vector<std::string> expected = {"mover: mover->wall", "wall: mover->wall", "mover: mover->cloud",
                                       "cloud: mover->cloud"};
  EXPECT_EQ(expected, trace);
  EXPECT_FLOAT_EQ(10.0f, mover->getPosition().getX());
  EXPECT_EQ(df::Vector(1, 0), mover->getVelocity());
}

TEST_F(CollisionTest, InactiveAndDeletedObjectsDoNotCollideButMarkedOnesDo) {
  TestObject* mover = unitObject(&trace, "mover", df::Vector(10, 5), df::HARD);
  TestObject* asleep = unitObject(&trace, "asleep", df::Vector(11, 5), df::HARD);
  TestObject* doomed = unitObject(&trace, "doomed", df::Vector(11, 6), df::SOFT);
  asleep->setActive(false);
  df::WorldManager::getInstance().markForDelete(doomed);  // goes at the end of this update
  mover->setVelocity(df::Vector(1, 0));
  step();
  EXPECT_EQ((std::vector<std::string>{"mover: mover->doomed", "doomed: mover->doomed"}), trace);
  EXPECT_FLOAT_EQ(11.0f, mover->getPosition().getX());
  trace.clear();
  asleep->setActive(true);  // back in the grid: blocks again
  mover->setPosition(df::Vector(9, 5));
  step();
  EXPECT_EQ((std::vector<std::string>{"mover: mover->asleep", "asleep: mover->asleep"}), trace);
  EXPECT_FLOAT_EQ(9.0f, mover->getPosition().getX());
}

TEST_F(CollisionTest, ChangesOfBoxAndSolidnessAreSeenAtOnce) {
  TestObject* mover = unitObject(&trace, "mover", df::Vector(10, 5), df::HARD);
  TestObject* other = unitObject(&trace, "other", df::Vector(30, 5), df::SPECTRAL);
  other->setSolidness(df::HARD);
  other->setBox(df::Box(df::Vector(-19, 0), 1.0f, 1.0f));  // now covers x 11..12
  mover->setVelocity(df::Vector(1, 0));
  step();
  EXPECT_EQ((std::vector<std::string>{"mover: mover->other", "other: mover->other"}), trace);
  EXPECT_FLOAT_EQ(10.0f, mover->getPosition().getX());
  ASSERT_EQ(1, df::WorldManager::getInstance().getCollisions(mover, df::Vector(11, 5)).getCount());
  EXPECT_EQ(other, df::WorldManager::getInstance().getCollisions(mover, df::Vector(11, 5)).at(0));
}

TEST_F(CollisionTest, HandlerThatDeactivatesTheOtherSkipsItsEvent) {
  TestObject* mover = unitObject(&trace, "mover", df::Vector(10, 5), df::SOFT);
  TestObject* other = unitObject(&trace, "other", df::Vector(11, 5), df::SOFT);
  mover->on_event = [&](TestObject&, const df::Event* e) {
    if (e->getType() == df::COLLISION_EVENT) {
      trace.push_back("mover hit");
      other->setActive(false);
    }
    return 1;
  };
  mover->setVelocity(df::Vector(1, 0));
  step();
  EXPECT_EQ((std::vector<std::string>{"mover hit"}), trace);
}

TEST_F(CollisionTest, OutIsSentOnceWhenTheBoxLeavesTheBoundary) {
  // The world is 80 x 24 from (0, 0); the box is x .. x + 1.
  TestObject* runner = unitObject(&trace, "runner", df::Vector(77, 5), df::SPECTRAL);
  runner->setVelocity(df::Vector(1, 0));
  step(2);  // 78, 79: still touching the boundary
  EXPECT_TRUE(trace.empty());
  step();  // 80: the box 80..81 still touches the edge at 80
  EXPECT_TRUE(trace.empty());
  step();  // 81: gone
  EXPECT_EQ((std::vector<std::string>{"runner: out"}), trace);
  step(3);
  EXPECT_EQ(1u, trace.size());
  // Coming back in and leaving again gives a second one.
  runner->setVelocity(df::Vector(-2, 0));
  step(3);
  runner->setVelocity(df::Vector(0, -10));
  step();
  EXPECT_EQ((std::vector<std::string>{"runner: out", "runner: out"}), trace);
}

TEST_F(CollisionTest, MoveObjectReportsBlockingToItsCaller) {
  TestObject* mover = unitObject(&trace, "mover", df::Vector(10, 5), df::HARD);
  unitObject(&trace, "wall", df::Vector(12, 5), df::HARD);
  df::WorldManager& world = df::WorldManager::getInstance();
  EXPECT_EQ(-1, world.moveObject(mover, df::Vector(11.5f, 5)));
  EXPECT_FLOAT_EQ(10.0f, mover->getPosition().getX());
  EXPECT_EQ(0, world.moveObject(mover, df::Vector(10, 7)));
  EXPECT_FLOAT_EQ(7.0f, mover->getPosition().getY());
  // setPosition places without any test.
  mover->setPosition(df::Vector(12, 5));
  EXPECT_EQ(df::Vector(12, 5), mover->getPosition());
  EXPECT_EQ(2u, trace.size());
}

TEST_F(CollisionTest, GetCollisionsAgreesWithTestingEveryObject) {
  // Boxes of many sizes, on and off whole cells, some huge, some far outside the world,
  // some inactive or spectral; every query must find exactly what a test of every object finds.
  std::srand(12345);
  auto pick = [](float low, float high) {
    return low + (high - low) * static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
  };
  auto snap = [](float v) { return std::rand() % 3 == 0 ? static_cast<float>(static_cast<int>(v)) : v; };
  std::vector<TestObject*> objects;
  for (int i = 0; i < 300; ++i) {
    auto* p = new TestObject("o" + std::to_string(i));
    float w = std::rand() % 20 == 0 ? pick(30, 2000) : snap(pick(0, 9));
    float h = std::rand() % 20 == 0 ? pick(30, 2000) : snap(pick(0, 5));
    p->setBox(df::Box(df::Vector(snap(pick(-3, 0)), snap(pick(-3, 0))), w, h));
    p->setPosition(df::Vector(snap(pick(-20, 100)), snap(pick(-10, 40))));
    if (std::rand() % 10 == 0) p->setActive(false);
    if (std::rand() % 10 == 0) p->setSolidness(df::SPECTRAL);
    if (std::rand() % 4 == 0) p->setSolidness(df::SOFT);
    objects.push_back(p);
  }
  df::WorldManager& world = df::WorldManager::getInstance();
  int total_hits = 0;
  for (int round = 0; round < 4; ++round) {
    for (TestObject* mover : objects) {
      df::Vector where(snap(pick(-20, 100)), snap(pick(-10, 40)));
      std::vector<df::Object*> expected;
      for (TestObject* other : objects) {
        if (other == mover || !other->isActive() || !other->isSolid()) continue;
        if (mover->getWorldBox(where).intersects(other->getWorldBox())) expected.push_back(other);
      }
      df::ObjectList got = world.getCollisions(mover, where);
      std::vector<df::Object*> got_list;
      for (int i = 0; i < got.getCount(); ++i) got_list.push_back(got.at(i));
      ASSERT_EQ(expected, got_list) << "round " << round << ", mover " << mover->getType();
      total_hits += got.getCount();
    }
    // Move, resize and switch some objects between rounds so the grid has to keep up; a new
    // boundary re-files everything, and what lies outside it still collides.
    const df::Box boundaries[] = {df::Box(df::Vector(10, 5), 33, 17), df::Box(df::Vector(-7.5f, -3), 4, 2.5f),
                                  df::Box(df::Vector(0, 0), 80, 24)};
    if (round < 3) world.setBoundary(boundaries[round]);
    for (TestObject* p : objects) {
      if (std::rand() % 2) p->setPosition(df::Vector(snap(pick(-20, 100)), snap(pick(-10, 40))));
      if (std::rand() % 5 == 0) p->setBox(df::Box(df::Vector(-1, -1), snap(pick(0, 12)), snap(pick(0, 6))));
      if (std::rand() % 8 == 0) p->setActive(!p->isActive());
      if (std::rand() % 8 == 0) p->setSolidness(p->isSolid() ? df::SPECTRAL : df::HARD);
    }
  }
  EXPECT_GT(total_hits, 1000);  // the data really does overlap
}

}  // namespace
