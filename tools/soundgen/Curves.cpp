// Implementations of the shaping helpers; every input is clamped so no curve overshoots.
// Envelopes return 0 outside the sound so callers can sample them anywhere.
#include "Curves.h"

#include <cmath>

namespace soundgen {

namespace {
float clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }
}  // namespace

float lerp(float a, float b, float x) { return a + (b - a) * clamp01(x); }

float ease(float a, float b, float x) {
  const float s = 0.5f - 0.5f * std::cos(static_cast<float>(M_PI) * clamp01(x));
  return a + (b - a) * s;
}

float glide(float a, float b, float x) { return a * std::pow(b / a, clamp01(x)); }

float attackRelease(float t, float length, float attack, float release) {
  if (t < 0.0f || t > length) return 0.0f;
  float g = 1.0f;
  if (attack > 0.0f && t < attack) g = t / attack;
  if (release > 0.0f && t > length - release) g = std::fmin(g, (length - t) / release);
  return g;
}

float decay(float t, float tau) { return t < 0.0f ? 0.0f : std::exp(-t / tau); }

float noteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

}  // namespace soundgen
