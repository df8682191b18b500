// Tests of event delivery: registration order, objects made inactive or unregistered during a
// delivery, routing of interests to the managers, and the refusal of collision and out interests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "df/EventCollision.h"
#include "df/EventOut.h"
#include "df/EventStep.h"
#include "df/EventView.h"
#include "df/InputManager.h"
#include "df/LogManager.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;

// Checks who receives an event, in what order and through which manager. Listeners register
// through the object, which passes the interest to the manager that accepts that type, and their
// handlers append the object's name and the event's type to a shared trace. Tests then hand events
// to a manager's onEvent or run a step, and compare both the trace and the returned count. That
// count is of objects reached, whatever their handlers return.
class EventDeliveryTest : public EngineTest {
 protected:
  std::vector<std::string> trace;

  // The object's type doubles as its name in the trace. The returned pointer is for changing the
  // object later; the world owns it.
  TestObject* listener(const std::string& name, const std::string& event_type) {
    auto* p = new TestObject(name);
    p->on_event = [this](TestObject& self, const df::Event* e) {
      trace.push_back(self.getType() + " " + e->getType());
      return 1;
    };
    EXPECT_EQ(0, p->registerInterest(event_type));
    return p;
  }
};

TEST_F(EventDeliveryTest, DeliveredInRegistrationOrderToActiveObjectsOnly) {
  TestObject* b = listener("b", "score");
  listener("a", "score");
  TestObject* c = listener("c", "score");
  c->setActive(false);
  listener("other", "bonus");
  // b registers again: no second delivery, and its place stays first.
  EXPECT_EQ(0, b->registerInterest("score"));
  df::Event score;
  score.setType("score");
  // Two are reached: c is inactive and other waits for a different type.
  EXPECT_EQ(2, df::WorldManager::getInstance().onEvent(&score));
  EXPECT_EQ((std::vector<std::string>{"b score", "a score"}), trace);
}

TEST_F(EventDeliveryTest, ChangesDuringADeliveryTakeEffectAtEachTurn) {
  TestObject* first = listener("first", "score");
  TestObject* second = listener("second", "score");
  TestObject* third = listener("third", "score");
  // Takes the place of the recording handler, so the trace gets the bare name "first". It alters
  // the very list being walked, which the delivery has to survive.
  first->on_event = [&](TestObject&, const df::Event*) {
    trace.push_back("first");
    second->setActive(false);
    third->unregisterInterest("score");
    listener("late", "score");  // joins after this delivery
    return 1;
  };
  df::Event score;
  score.setType("score");
  // Only first is reached: second is inactive and third unregistered by the time their turns come,
  // and late is not part of this round.
  EXPECT_EQ(1, df::WorldManager::getInstance().onEvent(&score));
  EXPECT_EQ((std::vector<std::string>{"first"}), trace);
  trace.clear();
  second->setActive(true);
  // Without a handler, first no longer adds another late listener in the next round, and it
  // returns 0.
  first->on_event = nullptr;
  // first, second and late are all reached, so the count is 3 though the trace gains two entries.
  EXPECT_EQ(3, df::WorldManager::getInstance().onEvent(&score));
  EXPECT_EQ((std::vector<std::string>{"second score", "late score"}), trace);
}

TEST_F(EventDeliveryTest, InterestsGoToTheManagerOfTheirType) {
  listener("stepper", df::STEP_EVENT);
  listener("typist", df::KEYBOARD_EVENT);
  listener("scorer", "score");
  df::GameManager& game = df::GameManager::getInstance();
  df::InputManager& input = df::InputManager::getInstance();
  df::WorldManager& world = df::WorldManager::getInstance();
  df::EventStep step_event(9);
  df::Event score;
  score.setType("score");
  EXPECT_EQ(1, game.onEvent(&step_event));
  // The world holds no step listener, because the interest in steps went to the game manager
  // alone.
  EXPECT_EQ(0, world.onEvent(&step_event));
  EXPECT_EQ(0, input.onEvent(&score));
  EXPECT_EQ(1, world.onEvent(&score));
  EXPECT_EQ((std::vector<std::string>{"stepper df::step", "scorer score"}), trace);
  // Each manager accepts only its own kinds.
  EXPECT_TRUE(game.isValid(df::STEP_EVENT));
  EXPECT_FALSE(game.isValid("score"));
  EXPECT_TRUE(input.isValid(df::KEYBOARD_EVENT));
  EXPECT_FALSE(input.isValid(df::STEP_EVENT));
  // Asking a manager directly skips the routing, so a type it does not accept is refused.
  EXPECT_EQ(-1, game.registerInterest(new TestObject, "score"));
  EXPECT_EQ("GameManager", game.getType());
  EXPECT_EQ("InputManager", input.getType());
  EXPECT_EQ("WorldManager", world.getType());
}

TEST_F(EventDeliveryTest, UnregisteredAndDeletedObjectsGetNothing) {
  TestObject* a = listener("a", df::STEP_EVENT);
  TestObject* b = listener("b", df::STEP_EVENT);
  EXPECT_EQ(0, a->unregisterInterest(df::STEP_EVENT));
  // The interest is already gone, so removing it again is an error.
  EXPECT_EQ(-1, a->unregisterInterest(df::STEP_EVENT));
  step();
  df::WorldManager::getInstance().markForDelete(b);
  step();  // b is deleted in the update, before the step event
  step();
  // The single entry comes from the first step, when b was still alive and a had already
  // unregistered.
  EXPECT_EQ((std::vector<std::string>{"b df::step"}), trace);
}

TEST_F(EventDeliveryTest, ViewEventsReachViewObjectsThroughTheWorld) {
  listener("watcher", df::VIEW_EVENT);
  df::EventView view("Score", 3, true);
  EXPECT_EQ(1, df::WorldManager::getInstance().onEvent(&view));
  EXPECT_EQ((std::vector<std::string>{"watcher df::view"}), trace);
}

TEST_F(EventDeliveryTest, AnObjectHoldsAtMostItsLimitOfInterests) {
  auto* p = new TestObject;
  // Each name differs, so every pass is a new interest rather than a repeat of one already held.
  for (int i = 0; i < df::MAX_OBJ_EVENTS; ++i) ASSERT_EQ(0, p->registerInterest("kind" + std::to_string(i)));
  EXPECT_EQ(-1, p->registerInterest("one too many"));
  df::Event last;
  // Names count from 0, so this is the last one accepted. It shows that the limit itself is usable
  // and that the refused extra did no damage.
  last.setType("kind" + std::to_string(df::MAX_OBJ_EVENTS - 1));
  EXPECT_EQ(1, df::WorldManager::getInstance().onEvent(&last));
}

TEST_F(EventDeliveryTest, CollisionAndOutInterestsAreRefusedWithTwoLogLines) {
  // Makes the lines reach the file at once, as it is read below while the engine is still running.
  df::LogManager::getInstance().setFlush(true);
  auto* p = new TestObject;
  EXPECT_EQ(-1, p->registerInterest(df::COLLISION_EVENT));
  EXPECT_EQ(-1, p->registerInterest(df::OUT_EVENT));
  std::string log = testsupport::readFile("dragonfly.log");
  const std::string lines[] = {
      "WorldManager::isValid(): Event df::collision handled automatically.",
      "Manager(WorldManager)::registerInterest(): Event 'df::collision' not valid for this Manager",
      "WorldManager::isValid(): Event df::out handled automatically.",
      "Manager(WorldManager)::registerInterest(): Event 'df::out' not valid for this Manager",
  };
  // Each search starts where the previous match ended, so the lines must appear in this order,
  // though others may stand between them.
  size_t at = 0;
  for (const std::string& line : lines) {
    size_t found = log.find(line, at);
    ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line << "\nlog:\n" << log;
    at = found + line.size();
  }
  // Collisions still arrive without any registration.
  std::vector<std::string> got;
  p->on_event = [&](TestObject&, const df::Event* e) {
    got.push_back(e->getType());
    return 1;
  };
  auto* mover = new TestObject;
  // One step at velocity 1 takes mover from x = -1 to 0, onto p, which was never moved from its
  // starting place.
  mover->setPosition(df::Vector(-1, 0));
  mover->setVelocity(df::Vector(1, 0));
  step();
  // p holds no interests, so the collision is the one event it sees.
  EXPECT_EQ((std::vector<std::string>{df::COLLISION_EVENT}), got);
}

// An event's type is told by its text, wherever the text comes from: the engine's constants,
// a type the game names, or a copy of either built at run time; events of one type share it.
TEST_F(EventDeliveryTest, EventTypesMatchByTheirTextWhereverItComesFrom) {
  // Joined at run time so that the text lives in its own storage, and a match cannot come from
  // sharing an address with the constant.
  const std::string step_copy = std::string("df::") + "step";
  const std::string bonus_copy = std::string("bo") + "nus";
  TestObject* on_step = listener("stepper", step_copy);
  listener("bonus", bonus_copy);
  // This local hides the fixture's step(), so the events below are handed to the managers
  // directly.
  df::EventStep step;
  EXPECT_TRUE(step.isType(df::STEP_EVENT));
  EXPECT_TRUE(step.isType(step_copy));
  EXPECT_FALSE(step.isType(df::VIEW_EVENT));  // the same length, other text
  // A longer text that begins with the type's name must not match either.
  EXPECT_FALSE(step.isType("df::stepx"));
  df::Event bonus;
  bonus.setType("bonus");
  df::Event again;
  again.setType(bonus_copy);
  // Compares addresses, not text: one stored string serves both events, though one was named by a
  // literal and the other by a copy.
  EXPECT_EQ(&bonus.getType(), &again.getType());
  EXPECT_TRUE(bonus.isType("bonus"));
  EXPECT_FALSE(bonus.isType(df::STEP_EVENT));
  // For an engine type the shared string is the constant itself.
  EXPECT_EQ(&df::Event::canonicalType(step_copy), &df::STEP_EVENT);
  df::Event unnamed;
  EXPECT_TRUE(unnamed.isType(df::UNDEFINED_EVENT));

  EXPECT_EQ(1, df::GameManager::getInstance().onEvent(&step));
  EXPECT_EQ(1, df::WorldManager::getInstance().onEvent(&again));
  // An event that was never given a type has the undefined one, for which nobody registered.
  EXPECT_EQ(0, df::WorldManager::getInstance().onEvent(&unnamed));
  EXPECT_EQ((std::vector<std::string>{"stepper df::step", "bonus bonus"}), trace);
  // Registered with the copy, removed with the constant: the interest is found by its text.
  EXPECT_EQ(0, on_step->unregisterInterest(df::STEP_EVENT));
  EXPECT_EQ(0, df::GameManager::getInstance().onEvent(&step));
}

}  // namespace
