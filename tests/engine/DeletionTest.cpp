// Tests of deletion: the marking queue, destructors that mark or create objects,
// and shut-down deleting everything, including objects made by destructors on the way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;

// Checks which objects die, when and in what order, by letting each one write its name as its
// destructor runs. Objects join the world on construction and belong to it, so the tests hold
// plain pointers and delete only where direct deletion is the point. Marking only queues an
// object; the world's update, called directly or through a step, empties the queue.
class DeletionTest : public EngineTest {
 protected:
  df::WorldManager& world = df::WorldManager::getInstance();
  std::vector<std::string> deleted;

  // The hook captures the fixture, which is sound because TearDown shuts the engine down, deleting
  // what is left, while the deleted list still exists.
  TestObject* make(const std::string& name) {
    auto* p = new TestObject(name);
    p->on_destroy = [this](TestObject& self) { deleted.push_back(self.getType()); };
    return p;
  }
};

TEST_F(DeletionTest, MarkedObjectsGoInMarkingOrderAtTheEndOfTheUpdate) {
  TestObject* a = make("a");
  TestObject* b = make("b");
  TestObject* c = make("c");
  int b_id = b->getId();
  EXPECT_EQ(0, world.markForDelete(c));
  EXPECT_EQ(0, world.markForDelete(a));
  EXPECT_EQ(0, world.markForDelete(c));  // twice is harmless
  EXPECT_TRUE(world.isMarked(a));
  EXPECT_FALSE(world.isMarked(b));
  EXPECT_TRUE(deleted.empty());
  world.update();
  // The order is that of the first marks, c then a, not that of creation. The second mark of c
  // adds no second entry.
  EXPECT_EQ((std::vector<std::string>{"c", "a"}), deleted);
  EXPECT_EQ(b, world.objectWithId(b_id));
  EXPECT_EQ(1, world.getAllObjects(true).getCount());
}

TEST_F(DeletionTest, ObjectsMarkedByDestructorsGoInTheSamePass) {
  TestObject* first = make("first");
  TestObject* second = make("second");
  TestObject* third = make("third");
  make("survivor");
  // Replaces the hook set by make, so it has to record the name itself. It captures locals by
  // reference, so the object must die before the test body ends.
  first->on_destroy = [&](TestObject& self) {
    deleted.push_back(self.getType());
    world.markForDelete(second);
  };
  second->on_destroy = [&](TestObject& self) {
    deleted.push_back(self.getType());
    world.markForDelete(third);
    // A mark repeated from inside a destructor must not queue the object again, or third would be
    // deleted twice.
    world.markForDelete(third);
  };
  world.markForDelete(first);
  step();
  EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), deleted);
  ASSERT_EQ(1, world.getAllObjects().getCount());
  EXPECT_EQ("survivor", world.getAllObjects().at(0)->getType());
}

TEST_F(DeletionTest, ObjectsCreatedByDestructorsDuringAnUpdateJoinTheWorld) {
  TestObject* parent = make("parent");
  parent->on_destroy = [&](TestObject& self) {
    deleted.push_back(self.getType());
    make("child");
  };
  world.markForDelete(parent);
  step();
  EXPECT_EQ((std::vector<std::string>{"parent"}), deleted);
  ASSERT_EQ(1, world.objectsOfType("child").getCount());
  EXPECT_TRUE(world.objectsOfType("child").at(0)->isInWorld());
}

TEST_F(DeletionTest, MarkingAnObjectNotInTheWorldIsRefused) {
  TestObject* p = make("p");
  world.markForDelete(p);
  step();
  EXPECT_EQ(-1, world.markForDelete(nullptr));
  // A pointer to an object already deleted is refused without touching it.
  EXPECT_EQ(-1, world.markForDelete(p));
  // The checks on p come before q is made, since q could be given the address p had and p would
  // then seem to be in the world.
  EXPECT_FALSE(world.isMarked(p));
  // An object deleted directly leaves the world and the queue.
  TestObject* q = make("q");
  world.markForDelete(q);
  delete q;
  // If q were still queued, this update would delete it a second time.
  step();
  EXPECT_EQ((std::vector<std::string>{"p", "q"}), deleted);
  EXPECT_EQ(0, world.getAllObjects(true).getCount());
}

TEST_F(DeletionTest, ShutDownDeletesEverythingIncludingObjectsCreatedByDestructors) {
  int created_in_shutdown = 0;
  // Read only after shut-down, since the children are gone by then.
  bool child_in_world = false;
  // A chain: the parent's destructor makes child1, whose destructor makes child2.
  std::function<void(TestObject&, int)> spawn = [&](TestObject& self, int depth) {
    deleted.push_back(self.getType());
    // The parent calls with depth 1 and makes child1, child1 calls with 2 and makes child2, and
    // child2 calls with 3 and stops here, so two are created.
    if (depth > 2) return;
    auto* child = new TestObject("child" + std::to_string(depth));
    ++created_in_shutdown;
    child_in_world = child_in_world || child->isInWorld();
    EXPECT_EQ(0, world.markForDelete(child));  // harmless: shut-down deletes it anyway
    // The depth is copied because this call has returned by the time the child dies; spawn itself
    // outlives the shut-down.
    child->on_destroy = [&spawn, depth](TestObject& c) { spawn(c, depth + 1); };
  };
  TestObject* parent = make("parent");
  parent->on_destroy = [&spawn](TestObject& self) { spawn(self, 1); };
  make("plain")->setActive(false);
  EXPECT_TRUE(world.isStarted());
  df::GameManager::getInstance().shutDown();
  EXPECT_EQ(2, created_in_shutdown);
  EXPECT_FALSE(child_in_world);
  // Objects that were in the world go first, the inactive one included, then the children in the
  // order they were made.
  EXPECT_EQ((std::vector<std::string>{"parent", "plain", "child1", "child2"}), deleted);
  EXPECT_EQ(0, world.getAllObjects(true).getCount());
  // Anything left over would be reported as a leak under the address sanitizer.
}

TEST_F(DeletionTest, GetAllObjectsListsActiveOnesFirst) {
  TestObject* a = make("a");
  TestObject* b = make("b");
  TestObject* c = make("c");
  b->setActive(false);
  df::ObjectList active = world.getAllObjects();
  ASSERT_EQ(2, active.getCount());
  EXPECT_EQ(a, active.at(0));
  EXPECT_EQ(c, active.at(1));
  df::ObjectList all = world.getAllObjects(true);
  ASSERT_EQ(3, all.getCount());
  EXPECT_EQ(a, all.at(0));
  EXPECT_EQ(c, all.at(1));
  // b was made before c but comes last, as inactive objects follow the active ones.
  EXPECT_EQ(b, all.at(2));
  // Lookup by type finds inactive objects too, and it is case-sensitive.
  EXPECT_EQ(1, world.objectsOfType("b").getCount());
  EXPECT_EQ(0, world.objectsOfType("B").getCount());
}

}  // namespace
