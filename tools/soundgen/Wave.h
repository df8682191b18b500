// A mono sound being built: float samples at a fixed rate, with the level tools the
// generator needs (mixing at a time, peak and RMS measurement, scaling).
#ifndef SOUNDGEN_WAVE_H
#define SOUNDGEN_WAVE_H

#include <vector>

namespace soundgen {

const int SAMPLE_RATE = 22050;

struct Wave {
  std::vector<float> samples;

  Wave() = default;
  explicit Wave(double seconds);

  int size() const { return static_cast<int>(samples.size()); }
  double seconds() const { return static_cast<double>(samples.size()) / SAMPLE_RATE; }
  // Adds other, scaled by gain, starting at sample `at`; with wrap the sum runs round the
  // end back to the start (for seamless loops), else what falls past the end is dropped.
  void mix(const Wave& other, int at, float gain, bool wrap);
  float peak() const;
  float rms() const;
  void scale(float gain);
};

// Decibels relative to full scale, and back.
float toDb(float amplitude);
float fromDb(float db);

}  // namespace soundgen

#endif
