// Every sound file the game loads, by file name: how to synthesise it, its Ogg serial
// number, how its level is set, and the checks that the decoded file must pass.
#ifndef SOUNDGEN_SOUND_CATALOGUE_H
#define SOUNDGEN_SOUND_CATALOGUE_H

#include <functional>
#include <string>
#include <vector>

#include "Wave.h"

namespace soundgen {

struct SoundEntry {
  std::string name;  // file name without ".ogg", e.g. "meow_3" or "title_music"
  bool music;        // music is peak-normalised; effects are set to a common loudness
  float min_seconds, max_seconds;
  std::function<Wave()> make;
};

class SoundCatalogue {
 public:
  static const std::vector<SoundEntry>& all();
  // nullptr for an unknown name.
  static const SoundEntry* find(const std::string& name);
  // Synthesises, sets the level and encodes; the same bytes on every run.
  static std::string build(const SoundEntry& entry);
  // Decodes bytes and checks rate, length and peak level; empty when fine, else what is wrong.
  static std::string check(const SoundEntry& entry, const std::string& bytes);

  static constexpr float EFFECT_RMS_DB = -17.0f;  // common loudness of the effects
  static constexpr float HEADROOM_DB = -3.0f;     // highest effect peak before encoding
  static constexpr float MUSIC_PEAK_DB = -6.0f;   // music peak: it sits under the effects
  static constexpr float MAX_PEAK_DB = -1.0f;     // highest peak allowed after decoding
  static constexpr float QUALITY = 0.3f;          // Vorbis VBR quality
};

}  // namespace soundgen

#endif
