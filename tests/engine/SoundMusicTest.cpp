// Tests of sound and music playback through the headless audio output: each sound label is its
// own voice, and music pauses, resumes, stops and restarts as its status says.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "df/LogManager.h"
#include "df/Music.h"
#include "df/ResourceManager.h"
#include "df/Sound.h"

namespace {

// Plays sounds and music through the objects the store hands out and compares their status with
// what the audio output recorded. After the engine fixture's own set-up, two files with the same
// bytes are written; the tests load them under labels, call play, pause or stop, and use step() to
// move the engine on. A playing piece moves forward by one position per step. The output's list of
// actions keeps them in order, with label and loop flag.
class SoundMusicTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    enginetest::EngineTest::SetUp();
    dir.write("sounds/meow_1.ogg", testsupport::oggSound());
    dir.write("sounds/title_music.ogg", testsupport::oggSound());
  }
  static df::ResourceManager& resources() { return df::ResourceManager::getInstance(); }
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value. If the load fails
  // the look-up gives null, which the callers check before use.
  df::Music* loadTitleMusic() {
    EXPECT_EQ(0, resources().loadMusic("sounds/title_music.ogg", "title music"));
    return resources().getMusic("title music");
  }
  int actionsFor(const std::string& label, const std::string& action) const {
    int count = 0;
    // The two comparisons yield a bool, which adds 0 or 1.
    for (const df::AudioAction& a : parts.audio->actions()) count += a.label == label && a.action == action;
    return count;
  }
};

TEST_F(SoundMusicTest, PlayingOneLabelLeavesTheOtherPlayerSounding) {
  ASSERT_EQ(0, resources().loadSound("sounds/meow_1.ogg", "one_meow_1"));
  ASSERT_EQ(0, resources().loadSound("sounds/meow_1.ogg", "two_meow_1"));
  df::Sound* one = resources().getSound("one_meow_1");
  df::Sound* two = resources().getSound("two_meow_1");
  ASSERT_NE(nullptr, one);
  ASSERT_NE(nullptr, two);

  two->play();
  step();
  one->play();
  EXPECT_TRUE(parts.audio->isSounding("one_meow_1"));
  EXPECT_TRUE(parts.audio->isSounding("two_meow_1"));
  one->play();  // restarts its own voice only
  EXPECT_EQ(2, actionsFor("one_meow_1", "play"));
  EXPECT_EQ(1, actionsFor("two_meow_1", "play"));
  EXPECT_EQ(0, actionsFor("two_meow_1", "stop"));

  one->stop();
  EXPECT_FALSE(parts.audio->isSounding("one_meow_1"));
  EXPECT_TRUE(parts.audio->isSounding("two_meow_1"));
}

TEST_F(SoundMusicTest, SoundPassesItsLoopFlag) {
  ASSERT_EQ(0, resources().loadSound("sounds/meow_1.ogg", "one_meow_1"));
  resources().getSound("one_meow_1")->play(true);
  resources().getSound("one_meow_1")->play();
  // Exactly two actions, so loading records none and index 0 is the looping play. Without an
  // argument a sound does not loop, whereas music does.
  ASSERT_EQ(2u, parts.audio->actions().size());
  EXPECT_TRUE(parts.audio->actions()[0].loop);
  EXPECT_FALSE(parts.audio->actions()[1].loop);
  EXPECT_FALSE(parts.audio->actions()[0].music);
}

TEST_F(SoundMusicTest, PauseThenPlayResumesWhereItWas) {
  df::Music* music = loadTitleMusic();
  ASSERT_NE(nullptr, music);
  EXPECT_EQ(df::MUSIC_STOPPED, music->getStatus());
  music->play();
  EXPECT_EQ(df::MUSIC_PLAYING, music->getStatus());
  step(5);
  music->pause();
  EXPECT_EQ(df::MUSIC_PAUSED, music->getStatus());
  EXPECT_EQ(df::MUSIC_PAUSED, parts.audio->musicStatus("title music"));
  // Five steps give position 5, three paused steps leave it there, and two more after resuming
  // give 7; a restart would give 2.
  const long paused_at = parts.audio->musicPosition("title music");
  EXPECT_EQ(5, paused_at);
  step(3);
  EXPECT_EQ(paused_at, parts.audio->musicPosition("title music"));
  music->play();
  step(2);
  EXPECT_EQ(df::MUSIC_PLAYING, music->getStatus());
  EXPECT_EQ(paused_at + 2, parts.audio->musicPosition("title music"));
}

TEST_F(SoundMusicTest, StopThenPlayStartsFromTheBeginning) {
  df::Music* music = loadTitleMusic();
  ASSERT_NE(nullptr, music);
  music->play(false);
  step(4);
  music->stop();
  EXPECT_EQ(df::MUSIC_STOPPED, music->getStatus());
  EXPECT_EQ(df::MUSIC_STOPPED, parts.audio->musicStatus("title music"));
  step(2);
  music->play();
  // Read before the next step: the 4 reached earlier is gone and counting starts again at 0.
  EXPECT_EQ(0, parts.audio->musicPosition("title music"));
  step(1);
  EXPECT_EQ(1, parts.audio->musicPosition("title music"));
  EXPECT_FALSE(parts.audio->actions().front().loop);
  EXPECT_TRUE(parts.audio->actions().back().loop);  // looping unless told otherwise
}

TEST_F(SoundMusicTest, PauseDoesNothingUnlessPlaying) {
  df::Music* music = loadTitleMusic();
  ASSERT_NE(nullptr, music);
  // Pause is tried before the first play, when already paused and after a stop. Just the one made
  // while playing is recorded, so the count stays 1.
  music->pause();
  EXPECT_EQ(df::MUSIC_STOPPED, music->getStatus());
  music->play();
  music->pause();
  music->pause();
  EXPECT_EQ(df::MUSIC_PAUSED, music->getStatus());
  EXPECT_EQ(1, actionsFor("title music", "pause"));
  music->stop();
  music->pause();
  EXPECT_EQ(df::MUSIC_STOPPED, music->getStatus());
  EXPECT_EQ(1, actionsFor("title music", "pause"));
}

TEST_F(SoundMusicTest, MissingMusicLookupLogsAndAnEngineWithoutAudioIsHarmless) {
  EXPECT_EQ(nullptr, resources().getMusic("bgm music"));
  // The miss may still be waiting in the log's buffer. Writing one more line with flushing on
  // pushes it out to the file as well.
  df::LogManager::getInstance().setFlush(true);
  df::LogManager::getInstance().writeLog("marker");
  df::LogManager::getInstance().setFlush(false);
  EXPECT_NE(std::string::npos,
            testsupport::readFile(df::LOGFILE_NAME).find("ResourceManager::getMusic(): Music 'bgm music' not found"));

  // A music or sound made outside the store, with no audio output, changes nothing.
  resources().shutDown();
  ASSERT_EQ(0, resources().startUp());
  df::Music loose("loose");
  loose.play();
  EXPECT_EQ(df::MUSIC_STOPPED, loose.getStatus());
  df::Sound sound("one_meow_1");
  sound.play();
  sound.stop();
  EXPECT_TRUE(parts.audio->actions().empty());
}

}  // namespace
