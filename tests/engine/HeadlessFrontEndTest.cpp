// Tests of the headless front end: frames kept by the screen, and the null audio output with its
// Ogg Vorbis check, its record and its model of music status and position.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"

namespace {

using enginetest::EngineTest;

class HeadlessAudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir.write("good.ogg", testsupport::oggSound());
  }
};

// The null audio takes exactly the files a sound device would: Ogg Vorbis that decodes.
TEST_F(HeadlessAudioTest, LoadsOnlyFilesThatDecodeAsOggVorbis) {
  df::NullAudio& audio = *parts.audio;
  std::string error;
  EXPECT_EQ(0, audio.loadSound("good.ogg", "ok", error)) << error;
  EXPECT_TRUE(audio.hasSound("ok"));
  const std::string sound = testsupport::oggSound();
  struct {
    const char* path;
    std::string content;  // empty: not written
    const char* reason;
  } refused[] = {
      {"missing.ogg", "", "cannot open"},
      {"wave.ogg", "RIFF....WAVE", "not an audio file that can be decoded"},
      {"short.ogg", "Og", "not an audio file that can be decoded"},
      {"empty.ogg", "", "not an audio file that can be decoded"},
      // An Ogg page header with nothing of Vorbis in it: the old "OggS" test took it.
      {"fake.ogg", std::string("OggS") + std::string(60, '\0'), "not an audio file that can be decoded"},
      // A real stream cut inside its headers.
      {"cut.ogg", sound.substr(0, 200), "not an audio file that can be decoded"},
  };
  dir.write("empty.ogg", "");
  for (const auto& r : refused) {
    if (!r.content.empty()) dir.write(r.path, r.content);
    error.clear();
    EXPECT_EQ(-1, audio.loadSound(r.path, "x", error)) << r.path;
    EXPECT_NE(std::string::npos, error.find(r.reason)) << error;
    EXPECT_NE(std::string::npos, error.find(r.path)) << error;
    error.clear();
    EXPECT_EQ(-1, audio.loadMusic(r.path, "x", error)) << r.path;
    EXPECT_NE(std::string::npos, error.find(r.reason)) << error;
  }
  EXPECT_FALSE(audio.hasSound("x"));
  EXPECT_FALSE(audio.hasMusic("x"));
}

// A file is decoded once however often it is loaded, but one written again is checked again.
TEST_F(HeadlessAudioTest, AFileWrittenAgainAfterItWasAcceptedIsCheckedAgain) {
  df::NullAudio& audio = *parts.audio;
  std::string error;
  EXPECT_EQ(0, audio.loadSound("good.ogg", "first", error)) << error;
  EXPECT_EQ(0, audio.loadSound("good.ogg", "second", error)) << error;
  dir.write("good.ogg", "RIFF....WAVE");
  EXPECT_EQ(-1, audio.loadSound("good.ogg", "third", error));
  EXPECT_NE(std::string::npos, error.find("not an audio file that can be decoded")) << error;
  dir.write("good.ogg", testsupport::oggSound().substr(0, 200));
  EXPECT_EQ(-1, audio.loadMusic("good.ogg", "cut", error));
  dir.write("good.ogg", testsupport::oggSound());
  error.clear();
  EXPECT_EQ(0, audio.loadMusic("good.ogg", "whole", error)) << error;
}

TEST_F(HeadlessAudioTest, RecordsSoundActionsWithTheirFrame) {
  df::NullAudio& audio = *parts.audio;
  std::string error;
  ASSERT_EQ(0, audio.loadSound("good.ogg", "one_meow", error));
  ASSERT_EQ(0, audio.loadSound("good.ogg", "two_meow", error));
  step(2);
  audio.playSound("one_meow", false);
  audio.playSound("two_meow", true);
  step();
  audio.stopSound("one_meow");
  EXPECT_FALSE(audio.isSounding("one_meow"));
  EXPECT_TRUE(audio.isSounding("two_meow"));
  ASSERT_EQ(3u, audio.actions().size());
  const df::AudioAction& first = audio.actions()[0];
  EXPECT_EQ(2, first.frame);
  EXPECT_FALSE(first.music);
  EXPECT_EQ("one_meow", first.label);
  EXPECT_EQ("play", first.action);
  EXPECT_FALSE(first.loop);
  EXPECT_TRUE(audio.actions()[1].loop);
  EXPECT_EQ(3, audio.actions()[2].frame);
  EXPECT_EQ("stop", audio.actions()[2].action);
  audio.clearActions();
  EXPECT_TRUE(audio.actions().empty());
  audio.unloadSound("two_meow");
  EXPECT_FALSE(audio.isSounding("two_meow"));
}

TEST_F(HeadlessAudioTest, PauseThenPlayResumesAndStopThenPlayRestarts) {
  df::NullAudio& audio = *parts.audio;
  std::string error;
  ASSERT_EQ(0, audio.loadMusic("good.ogg", "title music", error));
  EXPECT_EQ(df::MUSIC_STOPPED, audio.musicStatus("title music"));
  audio.playMusic("title music", true);  // frame 0
  step(10);
  EXPECT_EQ(df::MUSIC_PLAYING, audio.musicStatus("title music"));
  EXPECT_EQ(10, audio.musicPosition("title music"));
  audio.pauseMusic("title music");
  step(5);
  EXPECT_EQ(df::MUSIC_PAUSED, audio.musicStatus("title music"));
  EXPECT_EQ(10, audio.musicPosition("title music"));
  audio.pauseMusic("title music");  // only a playing music pauses
  audio.playMusic("title music", true);
  step(4);
  EXPECT_EQ(14, audio.musicPosition("title music"));
  audio.stopMusic("title music");
  EXPECT_EQ(df::MUSIC_STOPPED, audio.musicStatus("title music"));
  EXPECT_EQ(0, audio.musicPosition("title music"));
  step(3);
  audio.playMusic("title music", true);
  step(2);
  EXPECT_EQ(2, audio.musicPosition("title music"));
  EXPECT_EQ(6u, audio.actions().size());
  EXPECT_TRUE(audio.actions()[0].music);
  EXPECT_EQ("pause", audio.actions()[1].action);
  // Like a streaming player, play on a playing piece starts it over.
  audio.playMusic("title music", true);
  EXPECT_EQ(0, audio.musicPosition("title music"));
  step();
  EXPECT_EQ(1, audio.musicPosition("title music"));
  EXPECT_EQ(df::MUSIC_STOPPED, audio.musicStatus("never loaded"));
  audio.playMusic("never loaded", true);
  EXPECT_EQ(df::MUSIC_STOPPED, audio.musicStatus("never loaded"));
  audio.playSound("never loaded", false);
  EXPECT_FALSE(audio.isSounding("never loaded"));
}

TEST_F(EngineTest, HeadlessScreenKeepsTheLastFrameAndCounts) {
  EXPECT_EQ(0, parts.screen->framesPresented());
  EXPECT_EQ(80, parts.screen->lastFrame().getWidth());
  EXPECT_EQ(24, parts.screen->lastFrame().getHeight());
  step(4);
  EXPECT_EQ(4, parts.screen->framesPresented());
}

}  // namespace
