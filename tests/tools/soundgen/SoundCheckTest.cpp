// The generator's own safeguards: the encoder is repeatable, levels are set as promised,
// and the decoded-file check refuses loud, wrong-length and non-Vorbis data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "OggDecoder.h"
#include "OggEncoder.h"
#include "SoundCatalogue.h"
#include "Wave.h"

namespace soundgen {
namespace {

// Feeds synthetic tones through the encoder, the decoder and the catalogue's check, so each result
// can be compared with a sound whose length and level are known. tone() makes a 440 Hz sine, and
// effect() wraps a wave as a non-music entry with its own length limits. The check tests pass
// encoded bytes in directly, while the loudness test lets build() render the entry and then
// decodes what comes out.
Wave tone(double seconds, float amplitude) {
  Wave w(seconds);
  for (int i = 0; i < w.size(); i++) {
    w.samples[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / SAMPLE_RATE));
  }
  return w;
}

// The lambda holds its own copy of the wave, so the entry can render it after the argument is
// gone.
SoundEntry effect(float min_s, float max_s, Wave w) {
  return {"test_tone", false, min_s, max_s, [w] { return w; }};
}

TEST(OggEncoderTest, SameInputSameBytesAndTheSerialIsInTheFile) {
  const Wave w = tone(0.3, 0.5f);
  const std::string a = OggEncoder(1234, 0.3f).encode(w);
  const std::string b = OggEncoder(1234, 0.3f).encode(w);
  // Only the serial differs from the first two encodings, so it alone must account for the
  // different bytes.
  const std::string c = OggEncoder(1235, 0.3f).encode(w);
  ASSERT_GT(a.size(), 100u);
  EXPECT_EQ(a.compare(0, 4, "OggS"), 0);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(OggEncoderTest, DecodesBackToTheSameLengthAndLevel) {
  const Wave w = tone(0.5, 0.5f);
  Wave back;
  long rate = 0;
  std::string error;
  ASSERT_TRUE(OggDecoder::decode(OggEncoder(7, 0.3f).encode(w), back, rate, error)) << error;
  EXPECT_EQ(rate, SAMPLE_RATE);
  EXPECT_EQ(back.size(), w.size());
  // Vorbis is lossy, so the level is compared within half a decibel, while the length must match
  // to the sample.
  EXPECT_NEAR(toDb(back.rms()), toDb(w.rms()), 0.5f);
}

TEST(SoundCheck, RefusesWhatAPlayerShouldNotGet) {
  const SoundEntry e = effect(0.2f, 0.6f, tone(0.3, 0.5f));
  // An acceptable tone passes first, so the refusals below come from the one thing changed in
  // each.
  EXPECT_EQ(SoundCatalogue::check(e, OggEncoder(1, 0.3f).encode(tone(0.3, 0.5f))), "");

  const std::string loud = SoundCatalogue::check(e, OggEncoder(1, 0.3f).encode(tone(0.3, 0.99f)));
  EXPECT_NE(loud.find("peak"), std::string::npos) << loud;
  // The entry allows 0.2 to 0.6 s: 0.9 s is over and 0.1 s is under.
  const std::string too_long = SoundCatalogue::check(e, OggEncoder(1, 0.3f).encode(tone(0.9, 0.5f)));
  EXPECT_NE(too_long.find("lasts"), std::string::npos) << too_long;
  const std::string too_short = SoundCatalogue::check(e, OggEncoder(1, 0.3f).encode(tone(0.1, 0.5f)));
  EXPECT_NE(too_short.find("lasts"), std::string::npos) << too_short;
  // The text starts with the real "OggS" mark, so a look at the first four bytes would not be
  // enough to refuse it.
  const std::string junk = SoundCatalogue::check(e, "OggS but not really an ogg file at all");
  EXPECT_NE(junk.find("not an Ogg Vorbis"), std::string::npos) << junk;
}

TEST(SoundCheck, EffectsAreBroughtToOneLoudnessWithHeadroom) {
  struct Case {
    const char* what;
    Wave wave;
  } cases[] = {{"quiet tone", tone(0.4, 0.01f)}, {"full-scale tone", tone(0.4, 1.0f)}};
  for (const Case& c : cases) {
    const SoundEntry e = effect(0.2f, 0.6f, c.wave);
    const std::string bytes = SoundCatalogue::build(e);
    Wave back;
    long rate = 0;
    std::string error;
    ASSERT_TRUE(OggDecoder::decode(bytes, back, rate, error)) << c.what;
    EXPECT_NEAR(toDb(back.rms()), SoundCatalogue::EFFECT_RMS_DB, 1.0f) << c.what;
    EXPECT_EQ(SoundCatalogue::check(e, bytes), "") << c.what;
  }
  // A lone click cannot reach the loudness without clipping: the peak limit wins.
  Wave click(0.3);
  click.samples[100] = 1.0f;
  const SoundEntry e = effect(0.2f, 0.6f, click);
  Wave back;
  long rate = 0;
  std::string error;
  ASSERT_TRUE(OggDecoder::decode(SoundCatalogue::build(e), back, rate, error));
  EXPECT_LE(toDb(back.peak()), SoundCatalogue::MAX_PEAK_DB);
}

}  // namespace
}  // namespace soundgen
