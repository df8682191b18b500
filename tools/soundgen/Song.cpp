// Renders a Song: a square lead, a triangle bass, a thin square arpeggio of the chord and
// noise/sine drums, each note mixed into a loop-long buffer with wrap-around tails.
#include "Song.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "Biquad.h"
#include "Curves.h"
#include "Oscillator.h"
#include "Rng.h"

namespace soundgen {

namespace {

// Turns the text of a Song into samples. Song::render sizes the loop buffer from the tempo and the
// number of bars, then mixes in the melody, the bass and arpeggio of each chord, and last the
// drums. The voice functions each return a separate Wave, which render places by its start step.
// Times stay in sixteenths until a note is placed, when they become sample offsets. The parsers
// throw on text they can't read, so a bad song gives no partial loop.
const int STEPS_PER_BAR = 16;

// Counts semitones up from C. Any other character, lower case included, gives -1, which callers
// test for before using the result.
int semitoneOf(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
  }
}

struct Chord {
  int root;  // pitch class 0..11
  bool minor;
};

// Reads a letter, an optional '#' or 'b' and an optional 'm': "F#m" gives 5 + 1 = 6, minor.
Chord parseChord(const std::string& text) {
  if (text.empty() || semitoneOf(text[0]) < 0) throw std::runtime_error("bad chord '" + text + "'");
  int root = semitoneOf(text[0]);
  size_t i = 1;
  if (i < text.size() && text[i] == '#') root++, i++;
  else if (i < text.size() && text[i] == 'b') root--, i++;
  const bool minor = i < text.size() && text[i] == 'm';
  // The whole text must be used up, so "C7" and "Cmaj" are rejected rather than read as C and C
  // minor.
  if (i + (minor ? 1 : 0) != text.size()) throw std::runtime_error("bad chord '" + text + "'");
  // "Cb" arrives here as -1 and "B#" as 12; adding 12 before the remainder turns them into 11 and
  // 0.
  return {(root + 12) % 12, minor};
}

struct Note {
  int step;    // start, in sixteenths from the loop start
  int length;  // in sixteenths
  int midi;
};

// A square lead note: fast attack, gentle decay to a sustain, release at the end.
Wave leadNote(float hz, float seconds, float duty, float vibrato) {
  const float release = 0.05f;
  // The wave outlasts the written note by the release, so its tail overlaps whatever follows.
  Wave w(seconds + release);
  Oscillator o, lfo;
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    // The lfo is advanced only once t has passed 0.15 s, so its sine starts from phase 0 and the
    // pitch doesn't jump when the vibrato comes in.
    const float vib = t > 0.15f ? 1.0f + vibrato * lfo.sine(5.5f) : 1.0f;
    const float body = 0.7f + 0.3f * decay(t, 0.08f);
    const float env = body * attackRelease(t, seconds + release, 0.006f, release + 0.02f);
    w.samples[static_cast<size_t>(i)] = o.square(hz * vib, duty) * env;
  }
  return w;
}

// The 0.02 s added to the length gives the release room after the time asked for; the envelope
// must be given the same total.
Wave bassNote(float hz, float seconds) {
  Wave w(seconds + 0.02f);
  Oscillator o;
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float env = (0.75f + 0.25f * decay(t, 0.1f)) * attackRelease(t, seconds + 0.02f, 0.004f, 0.03f);
    w.samples[static_cast<size_t>(i)] = o.triangle(hz) * env;
  }
  return w;
}

// Unlike the lead and bass voices, this one adds no tail beyond the time asked for, which keeps
// fast arpeggio notes apart.
Wave arpNote(float hz, float seconds) {
  Wave w(seconds);
  Oscillator o;
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    w.samples[static_cast<size_t>(i)] = o.square(hz, 0.125f) * decay(t, seconds * 0.6f) *
                                        attackRelease(t, seconds, 0.002f, 0.01f);
  }
  return w;
}

// Uses no random numbers, so every kick is identical and render can make the wave once and reuse
// it.
Wave kickDrum() {
  Wave w(0.18);
  Oscillator o;
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    w.samples[static_cast<size_t>(i)] = o.sine(glide(150.0f, 45.0f, t / 0.08f)) * decay(t, 0.06f);
  }
  return w;
}

// High-passed noise over a quieter triangle tone with a shorter decay. The generator is taken by
// reference, so each hit carries on from the last one's numbers and gets different noise.
Wave snareDrum(Rng& rng) {
  Wave w(0.16);
  Oscillator o;
  Biquad colour(Biquad::HIGH_PASS);
  colour.tune(900.0f, 0.7f);
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float noise = colour.process(rng.bipolar()) * decay(t, 0.05f);
    w.samples[static_cast<size_t>(i)] = 0.8f * noise + 0.4f * o.triangle(190.0f) * decay(t, 0.03f);
  }
  return w;
}

Wave hatDrum(Rng& rng) {
  Wave w(0.05);
  Biquad colour(Biquad::HIGH_PASS);
  colour.tune(6000.0f, 0.7f);
  for (int i = 0; i < w.size(); i++) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    w.samples[static_cast<size_t>(i)] = colour.process(rng.bipolar()) * decay(t, 0.012f);
  }
  return w;
}

// Each bar counts its steps from 0 and is placed by its index: a note at step 4 of the second bar
// starts at 16 + 4 = 20.
std::vector<Note> parseMelody(const std::vector<std::string>& bars) {
  std::vector<Note> notes;
  for (size_t bar = 0; bar < bars.size(); bar++) {
    std::istringstream in(bars[bar]);
    std::string token;
    int step = 0;
    while (in >> token) {
      const size_t colon = token.find(':');
      if (colon == std::string::npos) throw std::runtime_error("token without length: " + token);
      const std::string name = token.substr(0, colon);
      const int length = std::stoi(token.substr(colon + 1));
      // A rest makes no note, but its length still moves step on below.
      if (name != ".") {
        const int midi = parseNote(name);
        if (midi < 0) throw std::runtime_error("bad note: " + token);
        notes.push_back({static_cast<int>(bar) * STEPS_PER_BAR + step, length, midi});
      }
      step += length;
    }
    if (step != STEPS_PER_BAR) {
      throw std::runtime_error("bar " + std::to_string(bar + 1) + " holds " + std::to_string(step) +
                               " sixteenths, not 16");
    }
  }
  return notes;
}

}  // namespace

// The octave digit must be the last character, 0 to 8. "C4" gives 12 * 5 + 0 = 60 and "Bb3" gives
// 12 * 4 + 10 = 58.
int parseNote(const std::string& text) {
  if (text.size() < 2 || semitoneOf(text[0]) < 0) return -1;
  int pitch = semitoneOf(text[0]);
  size_t i = 1;
  if (text[i] == '#') pitch++, i++;
  else if (text[i] == 'b') pitch--, i++;
  if (i + 1 != text.size() || text[i] < '0' || text[i] > '8') return -1;
  return 12 * (text[i] - '0' + 1) + pitch;
}

Wave Song::render() const {
  if (chords.size() != melody.size() || chords.empty()) {
    throw std::runtime_error("a song needs as many chords as melody bars");
  }
  const int bars = static_cast<int>(chords.size());
  // A beat is four sixteenths: at 120 bpm a step is 22050 * 60 / 480 = 2756.25 samples, so the
  // fraction has to be kept.
  const double step_samples = SAMPLE_RATE * 60.0 / (bpm * 4.0);
  const float step_seconds = static_cast<float>(step_samples / SAMPLE_RATE);
  const int total_steps = bars * STEPS_PER_BAR;
  Wave loop;
  loop.samples.assign(static_cast<size_t>(std::lround(total_steps * step_samples)), 0.0f);
  // Rounds from the loop start each time instead of adding rounded steps, so errors don't build
  // up: at 120 bpm step 1 is at 2756 and step 4 at exactly 11025.
  auto at = [&](int step) { return static_cast<int>(std::lround(step * step_samples)); };

  for (const Note& n : parseMelody(melody)) {
    loop.mix(leadNote(noteHz(static_cast<float>(n.midi)), n.length * step_seconds, lead_duty, lead_vibrato),
             at(n.step), lead_gain, true);
  }

  for (int bar = 0; bar < bars; bar++) {
    const Chord c = parseChord(chords[static_cast<size_t>(bar)]);
    const int base = bar * STEPS_PER_BAR;
    const int root = 36 + c.root;  // octave 2
    if (bass_octaves) {
      // Eight notes of two steps fill the bar, even ones on the root and odd ones an octave up.
      // The factor 0.9 shortens each note to set it off from the next.
      for (int k = 0; k < 8; k++) {
        const int midi = root + ((k % 2) ? 12 : 0);
        loop.mix(bassNote(noteHz(static_cast<float>(midi)), 2 * step_seconds * 0.9f), at(base + 2 * k), bass_gain, true);
      }
    } else {
      loop.mix(bassNote(noteHz(static_cast<float>(root)), 8 * step_seconds * 0.95f), at(base), bass_gain, true);
      loop.mix(bassNote(noteHz(static_cast<float>(root + 7)), 8 * step_seconds * 0.95f), at(base + 8), bass_gain, true);
    }
    // Semitones above the root. A minor has root 9, so its arpeggio runs through 69, 72, 76 and
    // 81.
    const int tones[4] = {0, c.minor ? 3 : 4, 7, 12};
    // k picks the chord tone while s is the position in the bar; a step of 2 gives eight notes,
    // twice through the tones. arp_every must be above 0 or s never reaches the end.
    for (int k = 0, s = 0; s < STEPS_PER_BAR; k++, s += arp_every) {
      const int midi = 60 + c.root + tones[k % 4];
      loop.mix(arpNote(noteHz(static_cast<float>(midi)), arp_every * step_seconds), at(base + s), arp_gain, true);
    }
  }

  // The fixed seed gives the same noise on every render. Snares and hats share the sequence, so
  // adding or removing one hit changes the noise of those after it.
  Rng rng(0x4452554Du);
  const Wave kick_wave = kickDrum();
  for (int bar = 0; bar < bars; bar++) {
    const bool last = bar == bars - 1;
    // Each drum falls back on its normal row by itself, so a song may give a fill for just one of
    // them.
    const std::string& k = last && !fill_kick.empty() ? fill_kick : kick;
    const std::string& s = last && !fill_snare.empty() ? fill_snare : snare;
    const std::string& h = last && !fill_hat.empty() ? fill_hat : hat;
    for (int step = 0; step < STEPS_PER_BAR; step++) {
      const int pos = at(bar * STEPS_PER_BAR + step);
      const size_t i = static_cast<size_t>(step);
      // A row shorter than the bar is silent past its end.
      if (i < k.size() && k[i] == 'x') loop.mix(kick_wave, pos, 0.55f * drum_gain, true);
      if (i < s.size() && s[i] == 'x') loop.mix(snareDrum(rng), pos, 0.3f * drum_gain, true);
      if (i < h.size() && h[i] == 'x') loop.mix(hatDrum(rng), pos, 0.12f * drum_gain, true);
    }
  }
  return loop;
}

}  // namespace soundgen
