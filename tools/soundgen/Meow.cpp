// Meows: a buzzy voice source through three moving formant filters. Each variant has its own
// length, pitch contour, vibrato, mouth shape and breathiness, so no two sound alike.
#include <cmath>

#include "Biquad.h"
#include "Curves.h"
#include "Effects.h"
#include "Oscillator.h"
#include "Rng.h"

namespace soundgen {

namespace {

struct MeowShape {
  float length;       // seconds
  float f_start, f_peak, f_end;  // pitch contour, Hz
  float peak_at;      // where the pitch and the mouth peak, 0..1 of the length
  float vib_rate, vib_depth;     // vibrato, Hz and fraction of the pitch
  float mouth;        // formant scale: below 1 a bigger (lower) cat, above 1 a smaller one
  float breath;       // share of noise in the source
  float second_peak;  // 0, or where a second rise of pitch begins (a two-part "mi-aow")
};

const MeowShape SHAPES[MEOW_COUNT] = {
    {0.36f, 520, 780, 560, 0.40f, 6.0f, 0.010f, 1.00f, 0.05f, 0.0f},   // plain meow
    {0.21f, 720, 980, 930, 0.55f, 0.0f, 0.000f, 1.18f, 0.04f, 0.0f},   // short bright mew
    {0.56f, 440, 640, 370, 0.30f, 5.0f, 0.030f, 0.92f, 0.06f, 0.0f},   // long plaintive
    {0.31f, 480, 560, 900, 0.75f, 0.0f, 0.000f, 1.05f, 0.05f, 0.0f},   // rising "mrrp?"
    {0.46f, 330, 470, 270, 0.50f, 4.0f, 0.020f, 0.78f, 0.08f, 0.0f},   // low tomcat
    {0.24f, 950, 1250, 1050, 0.40f, 9.0f, 0.015f, 1.35f, 0.03f, 0.0f}, // kitten squeak
    {0.50f, 560, 860, 460, 0.60f, 7.5f, 0.055f, 1.00f, 0.05f, 0.0f},   // wavering
    {0.40f, 700, 740, 380, 0.15f, 0.0f, 0.000f, 0.95f, 0.05f, 0.0f},   // falling "meeoow"
    {0.29f, 470, 720, 690, 0.80f, 19.0f, 0.045f, 0.90f, 0.07f, 0.0f},  // trilled "mrrow"
    {0.60f, 500, 900, 360, 0.30f, 5.0f, 0.020f, 1.08f, 0.05f, 0.55f},  // two-part yowl
    {0.33f, 760, 830, 600, 0.30f, 3.0f, 0.010f, 1.12f, 0.32f, 0.0f},   // raspy, breathy mew
};

// Pitch contour: ease up to the peak, then down to the end; an optional second rise.
float pitchAt(const MeowShape& s, float x) {
  float f = x < s.peak_at ? ease(s.f_start, s.f_peak, x / s.peak_at)
                          : ease(s.f_peak, s.f_end, (x - s.peak_at) / (1.0f - s.peak_at));
  if (s.second_peak > 0.0f && x > s.second_peak) {
    const float y = (x - s.second_peak) / (1.0f - s.second_peak);
    f *= 1.0f + 0.35f * std::sin(static_cast<float>(M_PI) * y);
  }
  return f;
}

// Mouth opening: closed ("m") at the start, widest at the peak, half closed ("w") at the end.
float mouthAt(const MeowShape& s, float x) {
  return x < s.peak_at ? ease(0.0f, 1.0f, x / s.peak_at)
                       : ease(1.0f, 0.3f, (x - s.peak_at) / (1.0f - s.peak_at));
}

}  // namespace

Wave makeMeow(int variant) {
  const MeowShape& s = SHAPES[(variant - 1 + MEOW_COUNT) % MEOW_COUNT];
  Wave w(s.length);
  Oscillator voice, wobble;
  Rng rng(0x4D454F57u + static_cast<uint64_t>(variant));
  Biquad f1(Biquad::BAND_PASS), f2(Biquad::BAND_PASS), f3(Biquad::BAND_PASS);
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float x = t / s.length;
    const float vib = 1.0f + s.vib_depth * wobble.sine(s.vib_rate);
    const float hz = pitchAt(s, x) * vib;
    const float source = (1.0f - s.breath) * (0.7f * voice.saw(hz)) + s.breath * rng.bipolar();
    const float m = mouthAt(s, x);
    if (i % 16 == 0) {
      f1.tune(lerp(420.0f, 1050.0f, m) * s.mouth, 6.0f);
      f2.tune(lerp(1900.0f, 1600.0f, m) * s.mouth - (1.0f - m) * 500.0f * s.mouth, 8.0f);
      f3.tune(2900.0f * s.mouth, 9.0f);
    }
    const float shaped = 1.6f * f1.process(source) + 1.0f * f2.process(source) + 0.4f * f3.process(source);
    const float env = attackRelease(t, s.length, 0.035f, 0.09f) * (0.45f + 0.55f * m);
    w.samples[static_cast<size_t>(i)] = shaped * env;
  }
  return w;
}

}  // namespace soundgen
