// The committed sounds/ folder: every file the game loads is there, is Ogg, fits the size
// budget, passes the level checks, and is exactly what the generator writes today.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Effects.h"
#include "Music.h"
#include "OggDecoder.h"
#include "SoundCatalogue.h"
#include "TempDir.h"

namespace soundgen {
namespace {

// Holds the committed sound files against three things: the list of names the game needs, the
// catalogue's limits, and a fresh run of the generator. Most tests walk the catalogue or
// gameFiles(), read name + ".ogg" from this folder and decode or compare the bytes. The meow test
// works on freshly made waves instead, using contour() to tell them apart. The trailing slash
// matters, since names are appended directly.
const std::string SOUNDS = std::string(POUNCE_SOURCE_DIR) + "/sounds/";

// The files the game's start-up loads.
std::vector<std::string> gameFiles() {
  std::vector<std::string> names;
  // Eleven meows and the twelve names below give 23 files. The order counts too, because the list
  // is compared as a vector with the catalogue's.
  for (int i = 1; i <= 11; i++) names.push_back("meow_" + std::to_string(i));
  for (const char* n : {"jump_1", "jump_2", "jump_3", "dash_1", "dash_2", "stomp_1", "death_1",
                        "charge_1", "laser_1", "hit_1", "title_music", "bgm_music"}) {
    names.push_back(n);
  }
  return names;
}

TEST(SoundFiles, TheGeneratorMakesExactlyTheFilesTheGameLoads) {
  std::vector<std::string> made;
  for (const SoundEntry& e : SoundCatalogue::all()) made.push_back(e.name);
  // Vector equality also fails on a repeated name or a changed order, not just on a missing or
  // extra one.
  EXPECT_EQ(made, gameFiles());
}

TEST(SoundFiles, EveryFileIsThereAsOggAndTheFolderIsUnderThreeMegabytes) {
  for (const std::string& name : gameFiles()) {
    const std::string bytes = testsupport::readFile(SOUNDS + name + ".ogg");
    ASSERT_GE(bytes.size(), 4u) << name;
    EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0) << name;
  }
  std::uintmax_t total = 0;
  // Counts whatever lies in the folder, listed or not, so a stray file uses up the budget as well.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(SOUNDS)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  EXPECT_LT(total, 3u * 1024 * 1024);
}

TEST(SoundFiles, CommittedFilesPassTheLevelAndLengthChecks) {
  for (const SoundEntry& e : SoundCatalogue::all()) {
    EXPECT_EQ(SoundCatalogue::check(e, testsupport::readFile(SOUNDS + e.name + ".ogg")), "") << e.name;
  }
}

TEST(SoundFiles, EffectsHaveSimilarLoudness) {
  for (const SoundEntry& e : SoundCatalogue::all()) {
    // Music is levelled by its peak, not its RMS, and has a test of its own below.
    if (e.music) continue;
    Wave w;
    long rate = 0;
    std::string error;
    ASSERT_TRUE(OggDecoder::decode(testsupport::readFile(SOUNDS + e.name + ".ogg"), w, rate, error)) << e.name;
    EXPECT_NEAR(toDb(w.rms()), SoundCatalogue::EFFECT_RMS_DB, 2.5f) << e.name;
  }
}

TEST(SoundFiles, MusicFilesHoldWholeBarsAndNothingMore) {
  struct Piece {
    const char* name;
    Song song;
  } pieces[] = {{"title_music", titleSong()}, {"bgm_music", matchSong()}};
  for (const Piece& p : pieces) {
    Wave w;
    long rate = 0;
    std::string error;
    ASSERT_TRUE(OggDecoder::decode(testsupport::readFile(SOUNDS + p.name + ".ogg"), w, rate, error)) << p.name;
    // A sixteenth lasts 15 / bpm seconds; 16 of them make a bar. Padding would break the loop.
    const double bars_samples = static_cast<double>(p.song.chords.size()) * 16 * 15.0 / p.song.bpm * SAMPLE_RATE;
    // Compared to the exact sample: at 120 bpm a sixteenth is 0.125 s and a bar 2 s. Rounding
    // covers tempos that do not give a whole number of samples.
    EXPECT_EQ(w.size(), static_cast<int>(std::lround(bars_samples))) << p.name;
  }
}

TEST(SoundFiles, MusicPeaksAtItsOwnLevelUnderTheEffects) {
  for (const char* name : {"title_music", "bgm_music"}) {
    Wave w;
    long rate = 0;
    std::string error;
    ASSERT_TRUE(OggDecoder::decode(testsupport::readFile(SOUNDS + name + ".ogg"), w, rate, error)) << name;
    EXPECT_NEAR(toDb(w.peak()), SoundCatalogue::MUSIC_PEAK_DB, 0.5f) << name;
  }
}

// All of them, the music too: rendering is quick enough (about a second, also under the sanitizers).
TEST(SoundFiles, EveryFileRegeneratesToTheCommittedBytes) {
  for (const SoundEntry& e : SoundCatalogue::all()) {
    // Comparing inside EXPECT_TRUE keeps a failure message to the name, where EXPECT_EQ would
    // print the binary contents of both files.
    EXPECT_TRUE(SoundCatalogue::build(e) == testsupport::readFile(SOUNDS + e.name + ".ogg"))
        << e.name << " differs from the committed file: run soundgen sounds";
  }
}

TEST(SoundFiles, TheProgramWritesTheNamedFilesAndRefusesUnknownNames) {
  // The output folder "." and the relative names below count on TempDir having made its folder the
  // working one, so it must come before the program runs.
  testsupport::TempDir dir;
  const std::string exe = SOUNDGEN_EXE;
  ASSERT_EQ(std::system((exe + " . stomp_1 laser_1 > out.txt").c_str()), 0);
  for (const char* name : {"stomp_1", "laser_1"}) {
    EXPECT_TRUE(testsupport::readFile(std::string(name) + ".ogg") == testsupport::readFile(SOUNDS + name + ".ogg"))
        << name;
  }
  // Naming sounds must limit the run to them, so no other file may appear.
  EXPECT_FALSE(std::filesystem::exists("meow_1.ogg"));
  // The meows end at 11, which makes 12 the first number past the list.
  const int status = std::system((exe + " . meow_12 2> err.txt").c_str());
  EXPECT_NE(status, 0);
  EXPECT_NE(testsupport::readFile("err.txt").find("no sound named 'meow_12'"), std::string::npos);
}

// Zero crossings per second in each quarter of a sound: a rough outline of its pitch contour.
std::vector<double> contour(const Wave& w) {
  std::vector<double> rates;
  // Integer division leaves up to three samples at the end uncounted.
  const int quarter = w.size() / 4;
  for (int q = 0; q < 4; q++) {
    int crossings = 0;
    // Starts one past the quarter's first sample, so that i - 1 stays inside the same quarter.
    for (int i = q * quarter + 1; i < (q + 1) * quarter; i++) {
      // Zero counts as positive here, so silence gives no crossings.
      if ((w.samples[static_cast<size_t>(i - 1)] < 0.0f) != (w.samples[static_cast<size_t>(i)] < 0.0f)) crossings++;
    }
    // A steady tone crosses zero twice per cycle, so 440 Hz gives about 880.
    rates.push_back(crossings * static_cast<double>(SAMPLE_RATE) / quarter);
  }
  return rates;
}

TEST(SoundFiles, NoTwoMeowsAreAlike) {
  std::vector<Wave> meows;
  for (int i = 1; i <= MEOW_COUNT; i++) meows.push_back(makeMeow(i));
  for (int a = 0; a < MEOW_COUNT; a++) {
    for (int b = a + 1; b < MEOW_COUNT; b++) {
      const double length_gap = std::fabs(meows[a].seconds() - meows[b].seconds());
      const std::vector<double> ca = contour(meows[a]), cb = contour(meows[b]);
      double contour_gap = 0.0;
      // The gap is relative to the higher rate: 800 against 1000 gives 0.2. If both quarters have
      // no crossings, 0 / 0 is NaN, and std::max then keeps its first argument, so that quarter
      // adds nothing.
      for (int q = 0; q < 4; q++) contour_gap = std::max(contour_gap, std::fabs(ca[q] - cb[q]) / std::max(ca[q], cb[q]));
      // One clear difference is enough: 15 ms in length, or a tenth in the pitch outline of some
      // quarter.
      EXPECT_TRUE(length_gap >= 0.015 || contour_gap >= 0.1)
          << "meow_" << a + 1 << " and meow_" << b + 1 << ": " << length_gap << " s, " << contour_gap;
    }
  }
}

}  // namespace
}  // namespace soundgen
