// A two-pole filter (band-pass, low-pass or high-pass) whose centre can move while it runs,
// used for the meow formants, the whoosh of a dash and the colour of noise drums.
#ifndef SOUNDGEN_BIQUAD_H
#define SOUNDGEN_BIQUAD_H

namespace soundgen {

class Biquad {
 public:
  enum Kind { BAND_PASS, LOW_PASS, HIGH_PASS };
  explicit Biquad(Kind kind);
  // Sets the centre (or corner) frequency and the quality factor.
  void tune(float hz, float q);
  float process(float x);

 private:
  Kind m_kind;
  float m_b0, m_b1, m_b2, m_a1, m_a2;
  float m_x1, m_x2, m_y1, m_y2;
};

}  // namespace soundgen

#endif
