// Shared helpers for the engine tests: a fixture that runs a headless engine in a fresh
// working folder, and a test object whose event handler and destructor are lambdas.
#ifndef POUNCE_TESTS_ENGINE_FIXTURE_H
#define POUNCE_TESTS_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "df/Config.h"
#include "df/Event.h"
#include "df/EventKeyboard.h"
#include "df/GameManager.h"
#include "df/Frame.h"
#include "df/Object.h"
#include "df/Sprite.h"
#include "headless/HeadlessFrontEnd.h"

namespace enginetest {

inline df::Config headlessConfig() {
  df::Config config;
  config.frontend = "headless";
  config.has_random_seed = true;
  config.random_seed = 7;
  return config;
}

// An object whose reactions are set by the test.
class TestObject : public df::Object {
 public:
  std::function<int(TestObject&, const df::Event*)> on_event;
  std::function<void(TestObject&)> on_destroy;

  explicit TestObject(std::string type = "Test") { setType(std::move(type)); }
  ~TestObject() override {
    if (on_destroy) on_destroy(*this);
  }
  int eventHandler(const df::Event* p_e) override { return on_event ? on_event(*this, p_e) : 0; }
};

// A keyboard event as the tests compare it: "press A", "release A" or "down A".
inline std::string keyEventText(const df::EventKeyboard* k) {
  const df::EventKeyboardAction action = k->getKeyboardAction();
  const char* word = action == df::KEY_PRESSED ? "press" : action == df::KEY_RELEASED ? "release" : "down";
  return std::string(word) + " " + df::Keyboard::keyName(k->getKey());
}

// A sprite built in code: `frames` frames of w x h, frame i filled with the character first + i.
inline std::unique_ptr<df::Sprite> makeSprite(int w, int h, int frames, char first = 'a',
                                              df::Color color = df::GREEN) {
  auto sprite = std::make_unique<df::Sprite>(frames);
  sprite->setLabel("test");
  sprite->setWidth(w);
  sprite->setHeight(h);
  sprite->setColor(color);
  for (int i = 0; i < frames; ++i) {
    sprite->addFrame(df::Frame(w, h, std::string(static_cast<size_t>(w * h), static_cast<char>(first + i))));
  }
  return sprite;
}

// A started headless engine in a fresh working folder; shut down after each test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { startEngine(headlessConfig()); }
  void TearDown() override { df::GameManager::getInstance().shutDown(); }

  void startEngine(const df::Config& config) {
    ASSERT_EQ(0, df::GameManager::getInstance().startUp(config, df::makeHeadlessFrontEnd(&parts)));
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) df::GameManager::getInstance().step();
  }
  // The rows of the last frame shown.
  std::string shownRow(int y) const { return parts.screen->lastFrame().rowText(y); }

  testsupport::TempDir dir;
  df::HeadlessParts parts{};
};

}  // namespace enginetest

#endif
