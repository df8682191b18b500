// Settings changed while the game runs (the options screen): the keys, the volumes (told to the
// audio output at once) and the computer's settings change; what was opened stays.
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace {

TEST(ChangeSettingsTest, KeysVolumesAndTheComputerChangeWhatWasOpenedStays) {
  testsupport::TempDir dir;
  df::HeadlessParts parts{};
  df::Config config = enginetest::headlessConfig();
  config.sound_volume = 100;
  config.music_volume = 80;
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd(&parts)));
  EXPECT_EQ(parts.audio->soundVolume(), 100);
  EXPECT_EQ(parts.audio->musicVolume(), 80);
  df::Config changed = config;
  changed.sound_volume = 40;
  changed.music_volume = 70;
  changed.keys_one = {df::Keyboard::Z, df::Keyboard::S, df::Keyboard::Q, df::Keyboard::E,
                      df::Keyboard::F, df::Keyboard::LEFTSHIFT, df::Keyboard::A, df::Keyboard::D};
  changed.cpu_player = 2;
  changed.cpu_level = "hard";
  changed.input_delay = 3;
  changed.frame_time = 10;
  changed.window_horizontal_chars = 100;
  game.changeSettings(changed);
  EXPECT_EQ(parts.audio->soundVolume(), 40);
  EXPECT_EQ(parts.audio->musicVolume(), 70);
  const df::Config& now = game.getConfig();
  EXPECT_EQ(now.sound_volume, 40);
  EXPECT_EQ(now.keys_one, changed.keys_one);
  EXPECT_EQ(now.cpu_player, 2);
  EXPECT_EQ(now.cpu_level, "hard");
  EXPECT_EQ(now.input_delay, 3);
  EXPECT_EQ(now.frame_time, config.frame_time);
  EXPECT_EQ(now.window_horizontal_chars, config.window_horizontal_chars);
  game.shutDown();
}

}  // namespace
