// Paused frames and the key filter: a paused frame reads keys and shows the world but moves,
// animates and steps nothing; presses the filter takes reach no object; keys that change
// during a pause reach the objects once it ends, as one press or release each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "df/EventKeyboard.h"
#include "df/EventStep.h"
#include "df/InputManager.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;
using df::Keyboard::Key;

class PausedFrameTest : public EngineTest {
 protected:
  std::vector<std::string> seen;
  int steps = 0;
  TestObject* p_object = nullptr;
  std::unique_ptr<df::Sprite> sprite = enginetest::makeSprite(1, 1, 4, 'a');

  void SetUp() override {
    EngineTest::SetUp();
    p_object = new TestObject("listener");
    p_object->registerInterest(df::KEYBOARD_EVENT);
    p_object->registerInterest(df::STEP_EVENT);
    p_object->on_event = [this](TestObject&, const df::Event* e) {
      if (e->getType() == df::STEP_EVENT) ++steps;
      if (e->getType() != df::KEYBOARD_EVENT) return 0;
      seen.push_back(enginetest::keyEventText(static_cast<const df::EventKeyboard*>(e)));
      return 1;
    };
  }
  void TearDown() override {
    df::GameManager::getInstance().setPaused(false);
    EngineTest::TearDown();
  }

  std::vector<std::string> frame() {
    seen.clear();
    step();
    return seen;
  }
  // A filter that pauses on P, resumes on P while paused and takes both presses.
  void pauseOnP() {
    df::InputManager::getInstance().setKeyFilter([](Key key) {
      if (key != df::Keyboard::P) return false;
      df::GameManager& game = df::GameManager::getInstance();
      game.setPaused(!game.isPaused());
      return true;
    });
  }
};

TEST_F(PausedFrameTest, APausedFrameMovesAnimatesAndStepsNothingButIsShownAndCounted) {
  p_object->setSprite(sprite.get(), true);
  p_object->setPosition(df::Vector(10, 5));
  p_object->setVelocity(df::Vector(1, 0));
  step();
  ASSERT_EQ(steps, 1);
  ASSERT_EQ(shownRow(5).substr(11, 1), "a");
  df::GameManager& game = df::GameManager::getInstance();
  game.setPaused(true);
  const long before = game.getStepCount();
  step(5);
  EXPECT_EQ(game.getStepCount(), before + 5) << "paused frames keep their numbers";
  EXPECT_EQ(steps, 1) << "no step event while paused";
  EXPECT_FLOAT_EQ(p_object->getPosition().getX(), 11);
  EXPECT_EQ(p_object->getSpriteIndex(), 1);
  EXPECT_EQ(shownRow(5).substr(11, 1), "b") << "the paused frame shows the world as it stands";
  game.setPaused(false);
  step();
  EXPECT_EQ(steps, 2);
  EXPECT_FLOAT_EQ(p_object->getPosition().getX(), 12);
  EXPECT_EQ(shownRow(5).substr(12, 1), "b");
  EXPECT_EQ(p_object->getSpriteIndex(), 2);
}

TEST_F(PausedFrameTest, APressTheFilterTakesReachesNoObjectNorDoItsHeldEventsAndRelease) {
  df::InputManager::getInstance().setKeyFilter([](Key key) { return key == df::Keyboard::ESCAPE; });
  parts.keys->schedule(1, df::Keyboard::ESCAPE, df::KEY_PRESSED);
  parts.keys->schedule(1, df::Keyboard::A, df::KEY_PRESSED);
  parts.keys->schedule(3, df::Keyboard::ESCAPE, df::KEY_RELEASED);
  parts.keys->schedule(3, df::Keyboard::A, df::KEY_RELEASED);
  EXPECT_EQ((std::vector<std::string>{"press A", "down A"}), frame());
  EXPECT_EQ((std::vector<std::string>{"down A"}), frame());
  EXPECT_EQ((std::vector<std::string>{"release A"}), frame());
  // Taken or not, the key source's state is what isKeyDown tells.
  parts.keys->press(df::Keyboard::ESCAPE);
  frame();
  EXPECT_TRUE(df::InputManager::getInstance().isKeyDown(df::Keyboard::ESCAPE));
}

// What the objects hear is what changed between the start and the end of the pause: a key
// let go meanwhile is released, one pressed and still down is pressed, one pressed and let
// go is nothing; keys the filter took stay unheard.
TEST_F(PausedFrameTest, KeysThatChangedDuringAPauseReachTheObjectsWhenItEnds) {
  pauseOnP();
  const struct {
    long frame;
    Key key;
    df::EventKeyboardAction action;
  } script[] = {
      {1, df::Keyboard::D, df::KEY_PRESSED},  {1, df::Keyboard::S, df::KEY_PRESSED},
      {2, df::Keyboard::P, df::KEY_PRESSED},  {2, df::Keyboard::Q, df::KEY_PRESSED},
      {3, df::Keyboard::P, df::KEY_RELEASED}, {3, df::Keyboard::D, df::KEY_RELEASED},
      {3, df::Keyboard::W, df::KEY_PRESSED},  {4, df::Keyboard::W, df::KEY_RELEASED},
      {4, df::Keyboard::B, df::KEY_PRESSED},  {5, df::Keyboard::P, df::KEY_PRESSED},
      {5, df::Keyboard::C, df::KEY_PRESSED},  {6, df::Keyboard::P, df::KEY_RELEASED},
  };
  for (const auto& e : script) parts.keys->schedule(e.frame, e.key, e.action);
  EXPECT_EQ((std::vector<std::string>{"press D", "press S", "down D", "down S"}), frame());
  EXPECT_TRUE(frame().empty()) << "paused at P: Q waits";
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ((std::vector<std::string>{"press B", "release D", "press Q", "press C", "down B", "down C",
                                      "down Q", "down S"}),
            frame());
  EXPECT_EQ((std::vector<std::string>{"down B", "down C", "down Q", "down S"}), frame());
}

TEST_F(PausedFrameTest, StartUpClearsTheFilterAndThePause) {
  pauseOnP();
  df::GameManager& game = df::GameManager::getInstance();
  game.setPaused(true);
  game.shutDown();
  startEngine(enginetest::headlessConfig());
  EXPECT_FALSE(game.isPaused());
  parts.keys->press(df::Keyboard::P);
  auto* p = new TestObject("fresh");
  p->registerInterest(df::KEYBOARD_EVENT);
  int presses = 0;
  p->on_event = [&](TestObject&, const df::Event* e) {
    if (e->getType() == df::KEYBOARD_EVENT &&
        static_cast<const df::EventKeyboard*>(e)->getKeyboardAction() == df::KEY_PRESSED)
      ++presses;
    return 1;
  };
  step();
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(game.isPaused());
}

}  // namespace
