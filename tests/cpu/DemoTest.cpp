// The title screen's demo: it starts after the idle time only when the title allows it, plays
// the computer against itself under its "press any key" line, and any key ends it at once,
// back to the title, without doing what the key would do there.
#include <gtest/gtest.h>

#include <vector>

#include "RealField.h"
#include "cpu/ComputerKeys.h"
#include "df/GameManager.h"
#include "df/ViewObject.h"
#include "flow/GameStart.h"

namespace {

using testsupport::GameWorld;

GameStart* titleOf(const GameWorld& game) { return static_cast<GameStart*>(game.only("GameStart")); }

TEST(Demo, StartsAfterTheIdleTimeAndAnyKeyEndsItDoingNothingElse) {
  for (df::Keyboard::Key key : {df::Keyboard::F1, df::Keyboard::F3, df::Keyboard::A, df::Keyboard::SPACE}) {
    const std::string name = df::Keyboard::keyName(key);
    GameWorld game(testsupport::GameWorldOptions::realData());
    ASSERT_TRUE(game.started());
    GameStart* p_title = titleOf(game);
    p_title->demo_enabled = true;
    ComputerKeys* p_keys = ComputerKeys::install();
    p_keys->setDemoAfter(30);
    game.step(29);
    EXPECT_TRUE(p_title->isActive()) << name;
    game.step();
    ASSERT_FALSE(p_title->isActive()) << name;
    EXPECT_TRUE(p_title->demo_running);
    const df::ViewObject* p_banner = static_cast<const df::ViewObject*>(game.only("DemoBanner"));
    ASSERT_NE(p_banner, nullptr);
    EXPECT_EQ(p_banner->getViewString(), "press any key");
    EXPECT_EQ(game.objectsOfType("Character").size(), 2u);
    game.step(120);
    ASSERT_NE(p_keys->controller(1), nullptr);
    ASSERT_NE(p_keys->controller(2), nullptr);

    game.press(key);
    game.step();
    game.release(key);
    game.step(4);
    EXPECT_TRUE(p_title->isActive()) << name;
    EXPECT_FALSE(p_title->demo_running);
    EXPECT_EQ(game.objects().size(), 1u) << name << ": only the title screen is left";
    EXPECT_FALSE(df::GameManager::getInstance().getGameOver()) << name;
    EXPECT_EQ(p_keys->controller(1), nullptr);
    game.step(10);
    EXPECT_TRUE(p_title->isActive()) << name << " started nothing";
  }
}

TEST(Demo, OnlyWhenAllowedAfterThirtySecondsWithoutAKey) {
  {
    GameWorld game(testsupport::GameWorldOptions::realData());
    ASSERT_TRUE(game.started());
    ComputerKeys* p_keys = ComputerKeys::install();
    p_keys->setDemoAfter(10);
    game.step(100);
    EXPECT_TRUE(titleOf(game)->isActive()) << "the title has not allowed a demo";
  }
  {
    GameWorld game(testsupport::GameWorldOptions::realData());
    ASSERT_TRUE(game.started());
    titleOf(game)->demo_enabled = true;
    ComputerKeys::install();
    game.step(900);
    game.tap(df::Keyboard::A);  // a key on the title starts the count again, from its release
    game.step(2);
    game.step(908);
    EXPECT_TRUE(titleOf(game)->isActive());
    game.step();
    EXPECT_FALSE(titleOf(game)->isActive()) << "30 s of 33 ms frames";
  }
}

}  // namespace
