// A phase-accumulating oscillator with the classic chip voices: square (any duty),
// triangle, saw and sine. The frequency may change every sample (sweeps, vibrato).
#ifndef SOUNDGEN_OSCILLATOR_H
#define SOUNDGEN_OSCILLATOR_H

namespace soundgen {

class Oscillator {
 public:
  Oscillator();
  // Each call advances the phase by one sample at `hz` and returns the value in [-1, 1].
  float square(float hz, float duty);
  float triangle(float hz);
  float saw(float hz);
  float sine(float hz);

 private:
  float advance(float hz);  // returns the phase before the step, in [0, 1)
  double m_phase;
};

}  // namespace soundgen

#endif
