// Jumps, dashes, the stomp, the death, the charge, the laser and the hit, in chip style:
// square and triangle sweeps for the tones, filtered noise for the air and the impacts.
#include "Effects.h"

#include <cmath>

#include "Biquad.h"
#include "Curves.h"
#include "Oscillator.h"
#include "Rng.h"

namespace soundgen {

namespace {

struct JumpShape {
  float length, from_hz, to_hz, duty;
};

const JumpShape JUMPS[JUMP_COUNT] = {
    {0.18f, 280.0f, 760.0f, 0.50f},   // short hop
    {0.24f, 220.0f, 620.0f, 0.25f},   // springier, thinner
    {0.16f, 380.0f, 1100.0f, 0.125f}, // high chirp
};

}  // namespace

Wave makeJump(int variant) {
  const JumpShape& s = JUMPS[(variant - 1 + JUMP_COUNT) % JUMP_COUNT];
  Wave w(s.length);
  Oscillator o, sub;
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float x = t / s.length;
    // Quick rise that settles: sqrt shape reaches most of the sweep early.
    const float hz = glide(s.from_hz, s.to_hz, std::sqrt(x));
    const float v = 0.8f * o.square(hz, s.duty) + 0.3f * sub.triangle(hz * 0.5f);
    w.samples[static_cast<size_t>(i)] = v * attackRelease(t, s.length, 0.004f, s.length * 0.6f);
  }
  return w;
}

Wave makeDash(int variant) {
  const float length = variant == 1 ? 0.26f : 0.32f;
  const float from_hz = variant == 1 ? 700.0f : 2600.0f;
  const float to_hz = variant == 1 ? 3800.0f : 600.0f;
  Wave w(length);
  Rng rng(0x44415348u + static_cast<uint64_t>(variant));
  Biquad band(Biquad::BAND_PASS);
  Oscillator tone;
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float x = t / length;
    const float hz = glide(from_hz, to_hz, x);
    if (i % 8 == 0) band.tune(hz, 2.5f);
    const float air = band.process(rng.bipolar()) * 2.2f;
    const float zip = 0.15f * tone.square(hz * 0.25f, 0.5f) * decay(t, 0.05f);
    // Swells in, then fades: the rush of air going past.
    const float env = std::sin(static_cast<float>(M_PI) * std::pow(x, 0.6f));
    w.samples[static_cast<size_t>(i)] = (air + zip) * env;
  }
  return w;
}

Wave makeStomp() {
  const float length = 0.32f;
  Wave w(length);
  Rng rng(0x53544F4Du);
  Oscillator body;
  Biquad thump(Biquad::LOW_PASS);
  thump.tune(900.0f, 0.8f);
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float hz = glide(190.0f, 42.0f, t / 0.16f);
    const float boom = body.sine(hz) * decay(t, 0.09f);
    const float crunch = thump.process(rng.bipolar()) * decay(t, 0.035f) * 1.4f;
    w.samples[static_cast<size_t>(i)] = (boom + crunch) * attackRelease(t, length, 0.002f, 0.05f);
  }
  return w;
}

Wave makeDeath() {
  // A falling four-note "wah-wah" on a square voice with a wobble, then a noise puff.
  const float note = 0.19f;
  const float notes[4] = {72.0f, 68.0f, 65.0f, 60.0f};
  const float length = note * 4.0f + 0.12f;
  Wave w(length);
  Oscillator o, wobble;
  Rng rng(0x44454144u);
  Biquad puff(Biquad::LOW_PASS);
  puff.tune(1500.0f, 0.7f);
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    int k = static_cast<int>(t / note);
    if (k > 3) k = 3;
    const float in_note = t - k * note;
    const float bend = k == 3 ? glide(1.0f, 0.5f, in_note / (length - 3 * note)) : 1.0f;
    const float hz = noteHz(notes[k]) * bend * (1.0f + 0.02f * wobble.sine(11.0f));
    const float env = attackRelease(in_note, k == 3 ? length - 3 * note : note, 0.01f, 0.04f);
    const float noise = puff.process(rng.bipolar()) * decay(t - note * 3.0f, 0.1f) * 0.6f;
    w.samples[static_cast<size_t>(i)] = 0.7f * o.square(hz, 0.5f - 0.1f * k) * env + noise;
  }
  return w;
}

Wave makeCharge() {
  // About 0.7 s: a rising pitch whose vibrato gets faster as the charge fills.
  const float length = 0.70f;
  Wave w(length);
  Oscillator o, ring, wobble;
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float x = t / length;
    const float vib_rate = lerp(6.0f, 28.0f, x);
    const float hz = glide(180.0f, 1200.0f, x) * (1.0f + 0.03f * wobble.sine(vib_rate));
    const float v = 0.6f * o.square(hz, lerp(0.5f, 0.15f, x)) + 0.25f * ring.triangle(hz * 2.0f);
    w.samples[static_cast<size_t>(i)] = v * attackRelease(t, length, 0.05f, 0.03f) * lerp(0.5f, 1.0f, x);
  }
  return w;
}

Wave makeLaser() {
  // "Pew": a fast downward sweep with a detuned second voice for bite.
  const float length = 0.34f;
  Wave w(length);
  Oscillator a, b;
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float x = t / length;
    const float hz = glide(1900.0f, 220.0f, std::pow(x, 0.7f));
    const float v = 0.6f * a.square(hz, 0.25f) + 0.35f * b.saw(hz * 1.012f);
    w.samples[static_cast<size_t>(i)] = v * attackRelease(t, length, 0.003f, 0.12f);
  }
  return w;
}

Wave makeHit() {
  // A sharp zap: noise crack plus a buzzing tone that drops and stutters.
  const float length = 0.28f;
  Wave w(length);
  Rng rng(0x48495421u);
  Oscillator o;
  Biquad crack(Biquad::HIGH_PASS);
  crack.tune(1800.0f, 0.7f);
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float hz = glide(900.0f, 160.0f, t / length);
    const float gate = std::fmod(t, 0.04f) < 0.028f ? 1.0f : 0.3f;
    const float buzz = 0.6f * o.square(hz, 0.5f) * gate * decay(t, 0.12f);
    const float noise = crack.process(rng.bipolar()) * decay(t, 0.03f) * 1.2f;
    w.samples[static_cast<size_t>(i)] = (buzz + noise) * attackRelease(t, length, 0.001f, 0.05f);
  }
  return w;
}

}  // namespace soundgen
