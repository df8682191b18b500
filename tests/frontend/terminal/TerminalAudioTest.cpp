// The terminal front end without a sound device: its audio output is the null one, which takes
// the files a device would (Ogg Vorbis that decodes), refuses others by name, forgets unloaded
// labels and keeps no record of what was played.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "audio/NullAudio.h"
#include "df/Config.h"
#include "terminal/TerminalFrontEnd.h"

namespace {

TEST(TerminalAudio, WithoutADeviceTheNullOutputTakesOnlyRealSounds) {
  testsupport::TempDir dir;
  dir.write("sounds/jump.ogg", testsupport::oggSound());
  dir.write("sounds/fake.ogg", "OggS fake");
  df::FrontEnd front_end = df::makeTerminalFrontEnd(nullptr);
  auto* audio = dynamic_cast<df::NullAudio*>(front_end.audio.get());
  ASSERT_NE(audio, nullptr);
  std::string error;
  ASSERT_EQ(audio->open(df::Config{}, error), 0);
  EXPECT_EQ(audio->loadSound("sounds/jump.ogg", "jump", error), 0) << error;
  EXPECT_TRUE(audio->hasSound("jump"));
  for (const char* refused : {"sounds/none.ogg", "sounds/fake.ogg"}) {
    error.clear();
    EXPECT_EQ(audio->loadMusic(refused, "bgm", error), -1) << refused;
    EXPECT_NE(error.find(refused), std::string::npos) << error;
  }
  EXPECT_FALSE(audio->hasMusic("bgm"));
  EXPECT_EQ(audio->loadMusic("sounds/jump.ogg", "bgm", error), 0) << error;
  audio->playMusic("bgm", true);
  audio->playSound("jump", false);
  audio->pauseMusic("bgm");
  EXPECT_TRUE(audio->actions().empty());
  audio->unloadMusic("bgm");
  EXPECT_FALSE(audio->hasMusic("bgm"));
  audio->unloadSound("jump");
  EXPECT_FALSE(audio->hasSound("jump"));
}

}  // namespace
