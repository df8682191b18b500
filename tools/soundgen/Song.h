// A looping chiptune written as text, bar by bar: chords, a melody line and drum rows,
// rendered by Song::render into one seamless loop (notes that run past the end wrap round).
#ifndef SOUNDGEN_SONG_H
#define SOUNDGEN_SONG_H

#include <string>
#include <vector>

#include "Wave.h"

namespace soundgen {

struct Song {
  float bpm = 120.0f;
  // One entry per bar: "C", "Am", "F#m" ... (major or minor triads).
  std::vector<std::string> chords;
  // One entry per bar: tokens "E5:4" (note and length in sixteenths) or ".:2" (rest).
  // Every bar's lengths add up to 16.
  std::vector<std::string> melody;
  // Drum rows of 16 characters, used for every bar; the last bar uses the fill rows.
  // 'x' plays the drum on that sixteenth, anything else is silence.
  std::string kick, snare, hat;
  std::string fill_kick, fill_snare, fill_hat;

  float lead_duty = 0.5f;
  float lead_vibrato = 0.0f;   // depth as a fraction of the pitch, after a short delay
  bool bass_octaves = false;   // eighths jumping root low/high, else root and fifth halves
  int arp_every = 2;           // sixteenths per arpeggio note
  float lead_gain = 0.3f, bass_gain = 0.35f, arp_gain = 0.08f, drum_gain = 1.0f;

  // The whole loop; bars x 16 sixteenths long. Throws std::runtime_error on a malformed bar.
  Wave render() const;
};

// MIDI number of "C4", "F#5", "Bb3" ...; -1 for anything else.
int parseNote(const std::string& text);

}  // namespace soundgen

#endif
