// Tests of engine start-up from the configuration file: the headless front end by name,
// a front end that cannot be had, configuration warnings in the log, and the random seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EngineFixture.h"
#include "df/DisplayManager.h"
#include "df/LogManager.h"
#include "df/WorldManager.h"

namespace {

TEST(StartUpTest, ReadsTheConfigurationFileAndSizesTheWorld) {
  testsupport::TempDir dir;
  dir.write("df-config.txt", "frontend = headless\nwindow_horizontal_chars = 60\nwindow_vertical_chars = 20\n"
                             "random_seed = 42\nno_such_key = 1\n");
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp());
  int first = std::rand();
  df::Box boundary = df::WorldManager::getInstance().getBoundary();
  df::Box view = df::WorldManager::getInstance().getView();
  EXPECT_FLOAT_EQ(60.0f, boundary.getHorizontal());
  EXPECT_FLOAT_EQ(20.0f, boundary.getVertical());
  EXPECT_EQ(df::Vector(0, 0), boundary.getCorner());
  EXPECT_FLOAT_EQ(60.0f, view.getHorizontal());
  EXPECT_EQ(60, df::DisplayManager::getInstance().getHorizontal());
  EXPECT_EQ(20, df::DisplayManager::getInstance().getVertical());
  EXPECT_EQ(33, game.getFrameTime());
  game.shutDown();
  std::string log = testsupport::readFile("dragonfly.log");
  EXPECT_NE(std::string::npos, log.find("df-config.txt:5")) << log;
  EXPECT_NE(std::string::npos, log.find("no_such_key")) << log;

  // The same seed gives the same random numbers.
  ASSERT_EQ(0, game.startUp());
  EXPECT_EQ(first, std::rand());
  game.shutDown();
}

TEST(StartUpTest, AnUnavailableFrontEndFailsWithAReason) {
  testsupport::TempDir dir;
  dir.write("df-config.txt", "frontend = window\n");
  df::GameManager& game = df::GameManager::getInstance();
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, game.startUp());
  std::string err = testing::internal::GetCapturedStderr();
  game.shutDown();
  EXPECT_NE(std::string::npos, err.find("window")) << err;
  EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
  std::string log = testsupport::readFile("dragonfly.log");
  EXPECT_NE(std::string::npos, log.find("window")) << log;
  EXPECT_FALSE(game.isStarted());
  EXPECT_FALSE(df::WorldManager::getInstance().isStarted());
}

TEST(StartUpTest, WithoutAFileTheDefaultsAndAutoGiveHeadlessHere) {
  testsupport::TempDir dir;
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp());
  EXPECT_EQ(80, df::DisplayManager::getInstance().getHorizontal());
  EXPECT_EQ(24, df::DisplayManager::getInstance().getVertical());
  EXPECT_NE(nullptr, game.getFrontEnd().screen.get());
  game.step();
  game.shutDown();
  EXPECT_EQ(nullptr, game.getFrontEnd().screen.get());
}

}  // namespace
