// Song text and rendering: note names, bar lengths that must add up, and loops whose
// tails wrap round to the start so the last sample flows into the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "Music.h"
#include "Song.h"
#include "Wave.h"

namespace soundgen {
namespace {

TEST(SongNotes, NamesGiveMidiNumbers) {
  struct Case {
    const char* text;
    int midi;
  } cases[] = {{"A4", 69}, {"C4", 60}, {"C#4", 61}, {"Bb3", 58}, {"G#4", 68}, {"C0", 12},
               {"H4", -1}, {"C", -1},  {"C#", -1},  {"C44", -1}, {"c4", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(parseNote(c.text), c.midi) << c.text;
}

Song oneBar(const std::string& melody) {
  Song s;
  s.bpm = 120.0f;
  s.chords = {"C"};
  s.melody = {melody};
  s.arp_gain = 0.0f;
  s.bass_gain = 0.0f;
  return s;
}

TEST(SongRender, BarsThatDoNotAddUpToSixteenAreRefused) {
  for (const char* bar : {"C5:15", "C5:8 D5:9", ".:17", "C5:16 D5:1"}) {
    EXPECT_THROW(oneBar(bar).render(), std::runtime_error) << bar;
  }
  EXPECT_THROW(oneBar("C5 D5:15").render(), std::runtime_error);   // no length
  EXPECT_THROW(oneBar("X5:16").render(), std::runtime_error);      // not a note
  Song bad_chord = oneBar("C5:16");
  bad_chord.chords = {"Cx"};
  EXPECT_THROW(bad_chord.render(), std::runtime_error);
}

TEST(SongRender, LengthIsAWholeNumberOfBars) {
  Song s = oneBar(".:16");
  s.melody = {".:16", ".:16", ".:16"};
  s.chords = {"C", "Am", "G"};
  // 120 beats a minute: a sixteenth is 0.125 s, three bars are 6 s.
  EXPECT_EQ(s.render().size(), 6 * SAMPLE_RATE);
}

TEST(SongRender, ANoteOnTheLastStepRingsOnAtTheStart) {
  Song s = oneBar(".:15 A4:1");
  s.drum_gain = 0.0f;
  const Wave loop = s.render();
  // The lead's release tail (50 ms) runs past the end of the bar and must wrap to the start.
  float start_level = 0.0f;
  for (int i = 0; i < SAMPLE_RATE / 50; i++) start_level = std::max(start_level, std::fabs(loop.samples[static_cast<size_t>(i)]));
  EXPECT_GT(start_level, 0.01f);
  Song silent = oneBar(".:16");
  silent.drum_gain = 0.0f;
  EXPECT_EQ(silent.render().peak(), 0.0f);
}

TEST(SongRender, BothPiecesLoopBetweenTwentyAndSixtySeconds) {
  for (const Song& s : {titleSong(), matchSong()}) {
    const double seconds = static_cast<double>(s.chords.size()) * 16 * 15.0 / s.bpm;
    EXPECT_GE(seconds, 20.0);
    EXPECT_LE(seconds, 60.0);
    EXPECT_EQ(s.chords.size(), s.melody.size());
  }
  EXPECT_LT(titleSong().bpm, matchSong().bpm);  // the title is the calm one
}

TEST(WaveMix, WrapsRoundOrDropsPastTheEnd) {
  Wave base(0.0);
  base.samples.assign(4, 0.0f);
  Wave add;
  add.samples = {1.0f, 2.0f, 3.0f};
  Wave wrapped = base;
  wrapped.mix(add, 2, 1.0f, true);
  EXPECT_EQ(wrapped.samples, (std::vector<float>{3.0f, 0.0f, 1.0f, 2.0f}));
  Wave dropped = base;
  dropped.mix(add, 2, 0.5f, false);
  EXPECT_EQ(dropped.samples, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f}));
}

}  // namespace
}  // namespace soundgen
