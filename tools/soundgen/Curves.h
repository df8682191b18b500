// Shaping helpers shared by the effects and the music: interpolation, envelopes, pitch.
// All take time in seconds (or a 0..1 fraction) and return plain floats.
#ifndef SOUNDGEN_CURVES_H
#define SOUNDGEN_CURVES_H

namespace soundgen {

float lerp(float a, float b, float x);
// Cosine ease from a to b as x goes 0..1 (clamped).
float ease(float a, float b, float x);
// Exponential glide from a to b (both > 0) as x goes 0..1 (clamped): even steps in pitch.
float glide(float a, float b, float x);
// 0 -> 1 over `attack`, flat, then 1 -> 0 over the last `release` seconds of `length`.
float attackRelease(float t, float length, float attack, float release);
// exp(-t / tau), 0 before t = 0.
float decay(float t, float tau);
// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float noteHz(float midi);

}  // namespace soundgen

#endif
