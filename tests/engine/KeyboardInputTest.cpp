// Tests of the input phase: presses and releases in arrival order, then held-down events in
// key-code order, from the frame of the press until the release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "df/EventKeyboard.h"
#include "df/InputManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;

class KeyboardInputTest : public EngineTest {
 protected:
  std::vector<std::string> seen;

  void SetUp() override {
    EngineTest::SetUp();
    auto* p = new TestObject("typist");
    p->registerInterest(df::KEYBOARD_EVENT);
    p->on_event = [this](TestObject&, const df::Event* e) {
      if (e->getType() != df::KEYBOARD_EVENT) return 0;
      seen.push_back(enginetest::keyEventText(static_cast<const df::EventKeyboard*>(e)));
      return 1;
    };
  }

  std::vector<std::string> frame() {
    seen.clear();
    step();
    return seen;
  }
};

TEST_F(KeyboardInputTest, PressesAndReleasesFirstThenHeldKeysInKeyOrder) {
  parts.keys->schedule(1, df::Keyboard::D, df::KEY_PRESSED);
  parts.keys->schedule(1, df::Keyboard::A, df::KEY_PRESSED);
  parts.keys->schedule(2, df::Keyboard::L, df::KEY_PRESSED);
  parts.keys->schedule(2, df::Keyboard::J, df::KEY_PRESSED);
  parts.keys->schedule(3, df::Keyboard::D, df::KEY_RELEASED);
  parts.keys->schedule(5, df::Keyboard::A, df::KEY_RELEASED);
  parts.keys->schedule(5, df::Keyboard::J, df::KEY_RELEASED);
  parts.keys->schedule(5, df::Keyboard::L, df::KEY_RELEASED);

  EXPECT_EQ((std::vector<std::string>{"press D", "press A", "down A", "down D"}), frame());
  EXPECT_EQ((std::vector<std::string>{"press L", "press J", "down A", "down D", "down J", "down L"}), frame());
  EXPECT_EQ((std::vector<std::string>{"release D", "down A", "down J", "down L"}), frame());
  EXPECT_EQ((std::vector<std::string>{"down A", "down J", "down L"}), frame());
  EXPECT_EQ((std::vector<std::string>{"release A", "release J", "release L"}), frame());
  EXPECT_TRUE(frame().empty());
}

TEST_F(KeyboardInputTest, PressAndReleaseInOnePollGivesNoHeldEvent) {
  parts.keys->press(df::Keyboard::F1);
  parts.keys->release(df::Keyboard::F1);
  EXPECT_EQ((std::vector<std::string>{"press F1", "release F1"}), frame());
  EXPECT_FALSE(df::InputManager::getInstance().isKeyDown(df::Keyboard::F1));
  // Released and pressed again in one poll: down at the end, so held.
  parts.keys->press(df::Keyboard::W);
  frame();
  parts.keys->release(df::Keyboard::W);
  parts.keys->press(df::Keyboard::W);
  EXPECT_EQ((std::vector<std::string>{"release W", "press W", "down W"}), frame());
  EXPECT_TRUE(df::InputManager::getInstance().isKeyDown(df::Keyboard::W));
}

TEST_F(KeyboardInputTest, RepeatedPressesAndStrayReleasesAreDropped) {
  parts.keys->press(df::Keyboard::SPACE);
  parts.keys->press(df::Keyboard::SPACE);
  parts.keys->release(df::Keyboard::Q);
  EXPECT_EQ((std::vector<std::string>{"press SPACE", "down SPACE"}), frame());
  parts.keys->press(df::Keyboard::SPACE);
  EXPECT_EQ((std::vector<std::string>{"down SPACE"}), frame());
}

TEST_F(KeyboardInputTest, ScheduleFollowsTheStepCount) {
  parts.keys->schedule(3, df::Keyboard::E, df::KEY_PRESSED);
  parts.keys->press(df::Keyboard::Q);
  parts.keys->schedule(3, df::Keyboard::E, df::KEY_RELEASED);
  EXPECT_EQ((std::vector<std::string>{"press Q", "down Q"}), frame());
  EXPECT_EQ((std::vector<std::string>{"down Q"}), frame());
  // Frame 3: the scheduled keys come before the ones queued for the next poll.
  parts.keys->release(df::Keyboard::Q);
  EXPECT_EQ((std::vector<std::string>{"press E", "release E", "release Q"}), frame());
  parts.keys->schedule(2, df::Keyboard::R, df::KEY_PRESSED);  // in the past: never delivered
  EXPECT_TRUE(frame().empty());
}

// Scheduled out of frame order, before and during the run: each frame gets its own keys, in the
// order they were scheduled for it.
TEST_F(KeyboardInputTest, ScheduleInAnyOrderDeliversEachFrameInTheOrderGiven) {
  parts.keys->schedule(3, df::Keyboard::E, df::KEY_PRESSED);
  parts.keys->schedule(1, df::Keyboard::Q, df::KEY_PRESSED);
  parts.keys->schedule(3, df::Keyboard::R, df::KEY_PRESSED);
  parts.keys->schedule(1, df::Keyboard::W, df::KEY_PRESSED);
  EXPECT_EQ((std::vector<std::string>{"press Q", "press W", "down Q", "down W"}), frame());
  parts.keys->schedule(2, df::Keyboard::Q, df::KEY_RELEASED);  // before frame 3's, after frame 1's
  parts.keys->schedule(3, df::Keyboard::W, df::KEY_RELEASED);
  EXPECT_EQ((std::vector<std::string>{"release Q", "down W"}), frame());
  EXPECT_EQ((std::vector<std::string>{"press E", "press R", "release W", "down E", "down R"}), frame());
  EXPECT_EQ((std::vector<std::string>{"down E", "down R"}), frame());
}

// Held keys anywhere on the keyboard: at either side of each group of eight codes, at the
// first and the last code, and all of them at once. Each gets one held event a frame, in code
// order, none left out and none twice.
TEST_F(KeyboardInputTest, HeldKeysAnywhereOnTheKeyboardEachGetOneEventInCodeOrder) {
  const int last = df::Keyboard::KEY_COUNT - 1;
  std::vector<int> all;
  for (int code = 0; code <= last; ++code) all.push_back(code);
  const std::vector<std::vector<int>> cases = {
      {0}, {7, 8}, {15, 16, 63, 64}, {last}, {last - 1, last}, {9, 40, last}, all};
  for (const std::vector<int>& codes : cases) {
    std::vector<std::string> presses;
    std::vector<std::string> held;
    for (int code : codes) {
      const auto key = static_cast<df::Keyboard::Key>(code);
      parts.keys->press(key);
      df::EventKeyboard press(key, df::KEY_PRESSED);
      df::EventKeyboard down(key, df::KEY_DOWN);
      presses.push_back(enginetest::keyEventText(&press));
      held.push_back(enginetest::keyEventText(&down));
    }
    std::vector<std::string> first = presses;
    first.insert(first.end(), held.begin(), held.end());
    EXPECT_EQ(first, frame()) << "first of " << codes.size() << " keys from code " << codes.front();
    EXPECT_EQ(held, frame()) << "held, " << codes.size() << " keys from code " << codes.front();
    for (int code : codes) parts.keys->release(static_cast<df::Keyboard::Key>(code));
    frame();
    EXPECT_TRUE(frame().empty());
  }
}

}  // namespace
