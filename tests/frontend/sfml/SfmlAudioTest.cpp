// The SFML sound output on a real (generated) Ogg file: with OpenAL's null device, with no
// device at all (silent, one log line) and with whatever this machine has (nothing on stderr).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ChildProgram.h"
#include "OggWriter.h"
#include "TempDir.h"
#include "df/Config.h"
#include "audio/NullAudio.h"
#include "df/LogManager.h"
#include "sfml/SfmlAudio.h"

namespace {

using Status = sf::SoundSource::Status;

// Everything written to file descriptor 2 while the object lives.
class StderrCapture {
 public:
  StderrCapture() {
    // The switch is made on the descriptor, not the C stream, so text that libraries write
    // straight to descriptor 2 is caught too. Earlier buffered text is flushed out first so that
    // it does not count.
    std::fflush(stderr);
    m_saved = dup(2);
    const int file = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 2);
    ::close(file);
  }
  // Flushes into the file, puts the real stderr back and only then reads the text. Setting
  // `m_saved` to -1 marks the work as done, so the destructor does not restore twice.
  std::string finish() {
    std::fflush(stderr);
    dup2(m_saved, 2);
    ::close(m_saved);
    m_saved = -1;
    return testsupport::readFile("stderr.txt");
  }
  ~StderrCapture() {
    // Reached when a failed ASSERT leaves the test early: stderr still has to come back for the
    // tests after it.
    if (m_saved >= 0) finish();
  }

 private:
  int m_saved = -1;
};

// Counts occurrences of `part`, not lines: two on one line count as two. Given "\n" it yields the
// number of complete lines.
int countLines(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// OpenAL picks its back end once per process, so the back end a test asks for holds only in a
// process of its own, as ctest runs each test.
class SfmlAudioTest : public ::testing::Test {
 protected:
  // False when this process already chose other drivers: the test must then skip itself, in its
  // own body, since a skip inside a helper ends only the helper.
  static bool useDrivers(const char* drivers) {
    // Shared by all tests in the process. After a first "null", another "null" is accepted, but
    // "no_such_driver" gets false and leaves the environment as it was.
    static std::string first_choice;
    const std::string choice = drivers ? drivers : "(machine default)";
    if (first_choice.empty()) first_choice = choice;
    if (first_choice != choice) return false;
    // Has to be set before the first `audio.open`, because the back end is not chosen again
    // afterwards.
    if (drivers) setenv("ALSOFT_DRIVERS", drivers, 1);
    else unsetenv("ALSOFT_DRIVERS");
    return true;
  }
  void SetUp() override {
    ASSERT_EQ(df::LogManager::getInstance().startUp(), 0);
    // The tests read the log file while the log is still open, so each line must reach the file at
    // once.
    df::LogManager::getInstance().setFlush(true);
    ASSERT_TRUE(testsupport::writeOggTone("tone.ogg", 0.5));
    ASSERT_TRUE(testsupport::writeOggTone("long.ogg", 3.0, 220.0));
    dir.write("notes.ogg", "these are words, not sound\n");
    // Starts with the four bytes every Ogg page starts with, so a check of the file's first bytes
    // alone would wrongly accept it.
    dir.write("fake.ogg", std::string("OggS") + std::string(60, '\0'));
    dir.write("empty.ogg", "");
    dir.write("cut.ogg", testsupport::readFile("tone.ogg").substr(0, 200));
    std::filesystem::create_directory("folder.ogg");
  }
  void TearDown() override {
    // Runs even after a test that closed the audio itself or was skipped before opening it, so
    // `close` has to bear both. It comes before the log goes down, so closing can still write
    // there.
    audio.close();
    df::LogManager::getInstance().shutDown();
  }
  std::string log() const { return testsupport::readFile("dragonfly.log"); }

  // The files no output may accept: missing, not sound at all, an Ogg header with no Vorbis, no
  // bytes, a stream cut inside its headers and a folder. The null output refuses the same ones.
  void expectBadFilesRefused() {
    struct Bad {
      const char* path;
      const char* says;
    };
    const Bad cases[] = {{"missing.ogg", "cannot open 'missing.ogg'"},
                         {"notes.ogg", "'notes.ogg' is not an audio file"},
                         {"fake.ogg", "'fake.ogg' is not an audio file"},
                         {"empty.ogg", "'empty.ogg' is not an audio file"},
                         {"cut.ogg", "'cut.ogg' is not an audio file"},
                         {"folder.ogg", "'folder.ogg' is not an audio file"}};
    // Used without being opened: the null output's check of a file does not depend on `open`.
    df::NullAudio null_audio;
    for (const Bad& c : cases) {
      std::string error;
      EXPECT_EQ(audio.loadSound(c.path, "bad", error), -1) << c.path;
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      std::string null_error;
      EXPECT_EQ(null_audio.loadSound(c.path, "bad", null_error), -1) << c.path;
      // The whole text must match, not just a part, so a bad file is reported alike with and
      // without real sound.
      EXPECT_EQ(null_error, error);
      // Without this, the message left from `loadSound` could satisfy the check on `loadMusic`.
      error.clear();
      EXPECT_EQ(audio.loadMusic(c.path, "bad", error), -1) << c.path;
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // Every refused load used this one label, so neither a sound nor a music may be left under it.
    EXPECT_FALSE(audio.hasSound("bad"));
    EXPECT_FALSE(audio.hasMusic("bad"));
    // And both take the real ones.
    for (const char* good : {"tone.ogg", "long.ogg"}) {
      std::string error;
      EXPECT_EQ(null_audio.loadSound(good, "good", error), 0) << error;
      EXPECT_EQ(audio.loadSound(good, std::string("good ") + good, error), 0) << error;
    }
  }

  // Declared before `audio` and therefore destroyed after it, so the folder outlasts any file the
  // audio still has open.
  testsupport::TempDir dir;
  df::SfmlAudio audio;
  df::Config config;
};

TEST_F(SfmlAudioTest, TwoLabelsOfOneFileSoundAtOnce) {
  if (!useDrivers("null")) GTEST_SKIP() << "needs a process of its own (run it alone)";
  std::string error;
  ASSERT_EQ(audio.open(config, error), 0) << error;
  // OpenAL's null driver counts as a device, so the statuses below come from real playback and not
  // from silent mode.
  ASSERT_FALSE(audio.isSilent()) << log();
  // Two labels load the same file, and each must have a voice of its own. With a shared one, the
  // second play would restart the first and the stop below would end both.
  ASSERT_EQ(audio.loadSound("tone.ogg", "one_jump", error), 0) << error;
  ASSERT_EQ(audio.loadSound("tone.ogg", "two_jump", error), 0) << error;
  audio.playSound("one_jump", false);
  audio.playSound("two_jump", false);
  EXPECT_EQ(audio.soundStatus("one_jump"), Status::Playing);
  EXPECT_EQ(audio.soundStatus("two_jump"), Status::Playing);
  audio.stopSound("one_jump");
  EXPECT_EQ(audio.soundStatus("one_jump"), Status::Stopped);
  EXPECT_EQ(audio.soundStatus("two_jump"), Status::Playing) << "stopping one label stops only it";
  audio.playSound("one_jump", true);
  EXPECT_EQ(audio.soundStatus("one_jump"), Status::Playing);
  audio.unloadSound("one_jump");
  EXPECT_FALSE(audio.hasSound("one_jump"));
  audio.playSound("one_jump", false);  // gone: nothing happens
  EXPECT_EQ(audio.soundStatus("one_jump"), Status::Stopped);
  EXPECT_EQ(countLines(log(), "No audio device"), 0);
}

TEST_F(SfmlAudioTest, MusicPausesResumesAndStops) {
  if (!useDrivers("null")) GTEST_SKIP() << "needs a process of its own (run it alone)";
  std::string error;
  ASSERT_EQ(audio.open(config, error), 0) << error;
  ASSERT_FALSE(audio.isSilent()) << log();
  ASSERT_EQ(audio.loadMusic("long.ogg", "title_music", error), 0) << error;
  EXPECT_EQ(audio.musicStatus("title_music"), Status::Stopped);
  audio.playMusic("title_music", true);
  EXPECT_EQ(audio.musicStatus("title_music"), Status::Playing);
  // The stream moves on by itself, on SFML's own thread.
  ASSERT_TRUE(testsupport::eventually(10, [&] { return audio.musicOffset("title_music") > 0.f; }));
  audio.pauseMusic("title_music");
  EXPECT_EQ(audio.musicStatus("title_music"), Status::Paused);
  const float paused_at = audio.musicOffset("title_music");
  EXPECT_GT(paused_at, 0.f);
  audio.playMusic("title_music", true);
  EXPECT_EQ(audio.musicStatus("title_music"), Status::Playing);
  // Not an exact match, since the stream may already have moved on before it is read. Starting
  // again from the beginning would give a smaller offset.
  EXPECT_GE(audio.musicOffset("title_music"), paused_at) << "play after pause resumes";
  audio.stopMusic("title_music");
  EXPECT_EQ(audio.musicStatus("title_music"), Status::Stopped);
  EXPECT_EQ(audio.musicOffset("title_music"), 0.f);
  // Stopping rewinds the music but keeps its loop setting, which changes only with the next play.
  EXPECT_TRUE(audio.musicLoops("title_music"));
  audio.playMusic("title_music", false);
  EXPECT_FALSE(audio.musicLoops("title_music"));
}

TEST_F(SfmlAudioTest, VolumesComeFromTheSettingsWithin0To100) {
  if (!useDrivers("null")) GTEST_SKIP() << "needs a process of its own (run it alone)";
  struct Case {
    int sound, music;
    float expect_sound, expect_music;
  };
  // The last case lies outside the range on both sides: 150 comes down to 100 and -20 goes up to
  // 0.
  const Case cases[] = {{100, 100, 100, 100}, {40, 70, 40, 70}, {0, 5, 0, 5}, {150, -20, 100, 0}};
  for (const Case& c : cases) {
    config.sound_volume = c.sound;
    config.music_volume = c.music;
    std::string error;
    // The settings are handed over at `open`, so every case opens, loads and closes anew. The same
    // labels can be loaded again after a close.
    ASSERT_EQ(audio.open(config, error), 0) << error;
    ASSERT_EQ(audio.loadSound("tone.ogg", "meow", error), 0) << error;
    ASSERT_EQ(audio.loadMusic("long.ogg", "bgm", error), 0) << error;
    EXPECT_FLOAT_EQ(audio.soundVolume("meow"), c.expect_sound) << c.sound;
    EXPECT_FLOAT_EQ(audio.musicVolume("bgm"), c.expect_music) << c.music;
    audio.close();
  }
}

TEST_F(SfmlAudioTest, RefusesFilesThatDoNotDecode) {
  if (!useDrivers("null")) GTEST_SKIP() << "needs a process of its own (run it alone)";
  std::string error;
  ASSERT_EQ(audio.open(config, error), 0) << error;
  // Here a device is open. The test without a device runs the same list, so refusing a file does
  // not depend on being able to play it.
  expectBadFilesRefused();
}

TEST_F(SfmlAudioTest, EveryCommittedSoundAndMusicDecodesAndPlays) {
  if (!useDrivers("null")) GTEST_SKIP() << "needs a process of its own (run it alone)";
  std::string error;
  ASSERT_EQ(audio.open(config, error), 0) << error;
  ASSERT_FALSE(audio.isSilent()) << log();
  const std::filesystem::path folder = std::filesystem::path(POUNCE_SOURCE_DIR) / "sounds";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".ogg") continue;
    ++files;
    const std::string name = entry.path().stem().string();
    // A longer name ending in "_music" is streamed as music, and everything else is loaded as a
    // sound. For "title_music", 11 characters, the comparison starts at 5. The length check comes
    // first because the subtraction would wrap round on a shorter name.
    const bool music = name.size() > 6 && name.compare(name.size() - 6, 6, "_music") == 0;
    if (music) {
      ASSERT_EQ(audio.loadMusic(entry.path().string(), name, error), 0) << error;
      audio.playMusic(name, true);
      EXPECT_EQ(audio.musicStatus(name), Status::Playing) << name;
      audio.stopMusic(name);
    } else {
      ASSERT_EQ(audio.loadSound(entry.path().string(), name, error), 0) << error;
      audio.playSound(name, false);
      EXPECT_EQ(audio.soundStatus(name), Status::Playing) << name;
    }
  }
  // An empty folder would skip the loop and pass without having checked anything.
  EXPECT_GT(files, 0) << "no .ogg files in " << folder;
  EXPECT_EQ(log().find("SFML:"), std::string::npos) << log();
}

TEST_F(SfmlAudioTest, WithoutADeviceGoesSilentAndSaysSoOnce) {
  // No back end has this name, so OpenAL finds no device even on a machine with a sound card.
  if (!useDrivers("no_such_driver")) GTEST_SKIP() << "needs a process of its own (run it alone)";
  // Made before `open`, so that anything printed during the search for a device is caught as well.
  StderrCapture err;
  std::string error;
  // A missing device is no failure: `open` still returns 0 and the game can run without sound.
  ASSERT_EQ(audio.open(config, error), 0) << error;
  EXPECT_TRUE(audio.isSilent());
  ASSERT_EQ(audio.loadSound("tone.ogg", "one_jump", error), 0) << error;
  ASSERT_EQ(audio.loadSound("tone.ogg", "two_jump", error), 0) << error;
  ASSERT_EQ(audio.loadMusic("long.ogg", "bgm_music", error), 0) << error;
  EXPECT_TRUE(audio.hasSound("one_jump"));
  EXPECT_TRUE(audio.hasMusic("bgm_music"));
  audio.playSound("one_jump", false);
  audio.playSound("two_jump", true);
  audio.playMusic("bgm_music", true);
  audio.pauseMusic("bgm_music");
  // Playing is accepted without an error, but nothing starts, so the status stays at Stopped.
  EXPECT_EQ(audio.soundStatus("one_jump"), Status::Stopped);
  EXPECT_EQ(audio.musicStatus("bgm_music"), Status::Stopped);
  // Opening, loading and playing leave one line, the one about the missing device.
  const std::string text = log();
  EXPECT_EQ(countLines(text, "\n"), 1) << text;
  EXPECT_EQ(countLines(text, "SfmlAudio::open(): Warning! No audio device"), 1) << text;
  // Comes after the log has been counted, so nothing written while files are refused can upset the
  // count of one.
  expectBadFilesRefused();
  audio.close();
  EXPECT_EQ(countLines(log(), "OpenAL"), 0) << log();
  EXPECT_EQ(err.finish(), "");
}

TEST_F(SfmlAudioTest, NothingTheAudioLibrariesSayReachesStderr) {
  // No driver is forced, so the test must hold both on a machine with a sound device and on one
  // without.
  if (!useDrivers(nullptr)) GTEST_SKIP() << "needs a process of its own (run it alone)";
  StderrCapture err;
  std::string error;
  ASSERT_EQ(audio.open(config, error), 0) << error;
  ASSERT_EQ(audio.loadSound("tone.ogg", "laser", error), 0) << error;
  audio.playSound("laser", false);
  audio.close();
  EXPECT_EQ(err.finish(), "");
  // The expected count depends on the machine: one warning if no device was found, none otherwise.
  // `isSilent` is asked after `close` and must still give the answer from `open`.
  EXPECT_EQ(countLines(log(), "No audio device"), audio.isSilent() ? 1 : 0) << log();
}

}  // namespace
