// The silent audio output: a file that can be read loads, a missing one is refused by name,
// and unloading forgets the label.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "df/Config.h"
#include "terminal/SilentAudio.h"

namespace {

TEST(SilentAudio, LoadsReadableFilesAndRefusesMissingOnes) {
  testsupport::TempDir dir;
  dir.write("sounds/jump.ogg", "OggS fake");
  df::SilentAudio audio;
  std::string error;
  ASSERT_EQ(audio.open(df::Config{}, error), 0);
  EXPECT_EQ(audio.loadSound("sounds/jump.ogg", "jump", error), 0);
  EXPECT_TRUE(audio.hasSound("jump"));
  EXPECT_EQ(audio.loadMusic("sounds/none.ogg", "bgm", error), -1);
  EXPECT_NE(error.find("sounds/none.ogg"), std::string::npos) << error;
  EXPECT_FALSE(audio.hasMusic("bgm"));
  EXPECT_EQ(audio.loadMusic("sounds/jump.ogg", "bgm", error), 0);
  audio.playMusic("bgm", true);
  audio.pauseMusic("bgm");
  audio.unloadMusic("bgm");
  EXPECT_FALSE(audio.hasMusic("bgm"));
  audio.unloadSound("jump");
  EXPECT_FALSE(audio.hasSound("jump"));
}

}  // namespace
