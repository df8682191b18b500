// Coefficients after the well-known audio-EQ cookbook formulas; band-pass has 0 dB peak gain.
// The centre is clamped below the Nyquist frequency so a sweep can never blow the filter up.
#include "Biquad.h"

#include <cmath>

#include "Wave.h"

namespace soundgen {

Biquad::Biquad(Kind kind)
    : m_kind(kind), m_b0(1), m_b1(0), m_b2(0), m_a1(0), m_a2(0), m_x1(0), m_x2(0), m_y1(0), m_y2(0) {}

void Biquad::tune(float hz, float q) {
  const float nyquist = SAMPLE_RATE * 0.5f;
  if (hz < 20.0f) hz = 20.0f;
  if (hz > nyquist * 0.95f) hz = nyquist * 0.95f;
  if (q < 0.1f) q = 0.1f;
  const double w = 2.0 * M_PI * hz / SAMPLE_RATE;
  const double alpha = std::sin(w) / (2.0 * q);
  const double c = std::cos(w);
  double b0, b1, b2;
  if (m_kind == BAND_PASS) {
    b0 = alpha;
    b1 = 0.0;
    b2 = -alpha;
  } else if (m_kind == LOW_PASS) {
    b0 = (1.0 - c) / 2.0;
    b1 = 1.0 - c;
    b2 = (1.0 - c) / 2.0;
  } else {
    b0 = (1.0 + c) / 2.0;
    b1 = -(1.0 + c);
    b2 = (1.0 + c) / 2.0;
  }
  const double a0 = 1.0 + alpha;
  m_b0 = static_cast<float>(b0 / a0);
  m_b1 = static_cast<float>(b1 / a0);
  m_b2 = static_cast<float>(b2 / a0);
  m_a1 = static_cast<float>(-2.0 * c / a0);
  m_a2 = static_cast<float>((1.0 - alpha) / a0);
}

float Biquad::process(float x) {
  const float y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
  m_x2 = m_x1;
  m_x1 = x;
  m_y2 = m_y1;
  m_y1 = y;
  return y;
}

}  // namespace soundgen
