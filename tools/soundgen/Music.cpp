// The title loop (A minor, 84 beats a minute, 16 bars, about 46 s) and the match loop
// (C major, 150 beats a minute, 16 bars, about 26 s). Melodies end leading back to bar 1.
#include "Music.h"

namespace soundgen {

// Fills in the Song by plain assignment and renders nothing. It leaves fill_hat unset, unlike
// matchSong, so that field keeps whatever a new Song holds.
Song titleSong() {
  Song s;
  s.bpm = 84.0f;
  // One chord per bar, in step with the melody strings below: 16 of each. The closing E is the
  // dominant of A minor, so it pulls back to the opening Am.
  s.chords = {"Am", "F", "C", "G", "Am", "F", "C", "E", "Dm", "Am", "F", "E", "Dm", "Am", "F", "E"};
  // One string per bar of note:length entries, in sixteenths of a bar. Lengths must add up to 16:
  // the first bar is 4+2+2+6+2, and in "E5:12 .:4" the dot entry fills the last quarter.
  s.melody = {
      "E5:4 A4:2 C5:2 E5:6 D5:2",
      "C5:4 A4:4 F4:6 G4:2",
      "E4:4 G4:4 C5:6 B4:2",
      "D5:8 B4:4 G4:4",
      "E5:4 A5:4 G5:4 E5:4",
      "F5:6 E5:2 C5:8",
      "E5:4 D5:2 C5:2 G4:8",
      "B4:8 G#4:8",
      "F5:4 E5:2 D5:2 A4:8",
      "C5:4 B4:2 A4:2 E4:8",
      "F4:4 A4:4 C5:4 F5:4",
      "E5:12 .:4",
      "D5:4 F5:4 A5:6 G5:2",
      "E5:8 C5:4 A4:4",
      "A4:4 C5:4 F5:4 E5:4",
      "B4:8 G#4:4 E4:4",
  };
  // Drum patterns have 16 characters, one per sixteenth, so this kick falls on steps 1 and 9,
  // beats one and three.
  s.kick = "x.......x.......";
  s.snare = "........x.......";
  s.hat = "..x...x...x...x.";
  s.fill_kick = "x.......x...x...";
  s.fill_snare = "........x.....x.";
  s.lead_duty = 0.5f;
  s.lead_vibrato = 0.012f;
  s.bass_octaves = false;
  s.arp_every = 2;
  s.lead_gain = 0.26f;
  s.bass_gain = 0.36f;
  s.arp_gain = 0.07f;
  s.drum_gain = 0.6f;
  return s;
}

Song matchSong() {
  Song s;
  s.bpm = 150.0f;
  s.chords = {"C", "G", "Am", "F", "C", "G", "F", "G", "F", "G", "Em", "Am", "F", "G", "C", "G"};
  // Same rule as the title: 16 bars, each adding up to 16, as in 3+3+2+3+3+2 for the bar before
  // last.
  s.melody = {
      "C5:2 E5:2 G5:2 E5:2 C6:4 G5:4",
      "B5:2 A5:2 G5:2 D5:2 G5:4 B4:4",
      "A4:2 C5:2 E5:2 A5:2 G5:2 E5:2 C5:4",
      "F5:3 E5:3 D5:2 C5:4 A4:4",
      "E5:2 G5:2 C6:2 G5:2 E5:2 G5:2 C6:4",
      "D6:4 B5:2 G5:2 D5:4 G5:4",
      "A5:2 G5:2 F5:2 E5:2 D5:2 C5:2 D5:4",
      "G5:6 F5:2 E5:4 D5:4",
      "F5:2 A5:2 C6:4 A5:2 F5:2 C5:4",
      "G5:2 B5:2 D6:4 B5:2 G5:2 D5:4",
      "E5:2 G5:2 B5:2 G5:2 E5:2 B4:2 E5:4",
      "A5:4 G5:2 E5:2 C5:4 E5:4",
      "F5:4 .:2 F5:2 A5:4 F5:4",
      "G5:4 .:2 G5:2 B5:4 D6:4",
      "C6:3 B5:3 G5:2 E5:3 D5:3 C5:2",
      "D5:2 E5:2 F5:2 G5:2 A5:2 B5:2 D6:4",
  };
  s.kick = "x.....x.x.......";
  s.snare = "....x.......x...";
  s.hat = "x.x.x.x.x.x.x.x.";
  s.fill_kick = "x.....x.x.......";
  // The fill keeps the usual kick, crowds four snare hits into the last beat and silences the hat
  // there.
  s.fill_snare = "....x.......xxxx";
  s.fill_hat = "x.x.x.x.x.x.....";
  s.lead_duty = 0.25f;
  s.lead_vibrato = 0.0f;
  s.bass_octaves = true;
  s.arp_every = 1;
  s.lead_gain = 0.28f;
  s.bass_gain = 0.4f;
  s.arp_gain = 0.06f;
  s.drum_gain = 1.0f;
  return s;
}

}  // namespace soundgen
