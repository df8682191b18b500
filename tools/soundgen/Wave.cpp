// Level tools for Wave: mixing with optional wrap-around, peak and RMS, scaling.
// Decibel helpers use full scale 1.0 as 0 dBFS.
#include "Wave.h"

#include <cmath>

namespace soundgen {

// Holds the arithmetic on sample buffers: a Wave starts as silence of the rounded length, and mix
// and scale then change it in place.
Wave::Wave(double seconds) : samples(static_cast<size_t>(std::lround(seconds * SAMPLE_RATE)), 0.0f) {}

void Wave::mix(const Wave& other, int at, float gain, bool wrap) {
  const int n = size();
  if (n == 0) return;
  for (int i = 0; i < other.size(); i++) {
    int j = at + i;
    if (wrap) {
      // The remainder keeps the sign of j: with n = 100, 230 becomes 30, but -30 stays -30 and
      // needs n added to land on 70.
      j %= n;
      if (j < 0) j += n;
    } else if (j < 0 || j >= n) {
      continue;
    }
    samples[static_cast<size_t>(j)] += other.samples[static_cast<size_t>(i)] * gain;
  }
}

float Wave::peak() const {
  float p = 0.0f;
  for (float s : samples) p = std::fmax(p, std::fabs(s));
  return p;
}

float Wave::rms() const {
  if (samples.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

void Wave::scale(float gain) {
  for (float& s : samples) s *= gain;
}

// The floor of 1e-9 makes silence read as -180 dB instead of minus infinity.
float toDb(float amplitude) { return 20.0f * std::log10(std::fmax(amplitude, 1e-9f)); }

float fromDb(float db) { return std::pow(10.0f, db / 20.0f); }

}  // namespace soundgen
