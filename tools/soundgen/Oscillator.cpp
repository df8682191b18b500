// Naive (non-band-limited) chip waveforms: the slight aliasing is part of the style.
// The phase is kept in double so long music notes do not drift.
#include "Oscillator.h"

#include <cmath>

#include "Wave.h"

namespace soundgen {

Oscillator::Oscillator() : m_phase(0.0) {}

float Oscillator::advance(float hz) {
  const double before = m_phase;
  m_phase += static_cast<double>(hz) / SAMPLE_RATE;
  m_phase -= std::floor(m_phase);
  return static_cast<float>(before);
}

float Oscillator::square(float hz, float duty) { return advance(hz) < duty ? 1.0f : -1.0f; }

float Oscillator::triangle(float hz) {
  const float p = advance(hz);
  return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
}

float Oscillator::saw(float hz) { return 2.0f * advance(hz) - 1.0f; }

float Oscillator::sine(float hz) {
  return static_cast<float>(std::sin(2.0 * M_PI * static_cast<double>(advance(hz))));
}

}  // namespace soundgen
