// The 21 effects and 2 music loops, with their level rules. Effects are scaled to one RMS
// loudness and then held under the headroom peak; music is scaled to its own lower peak.
#include "SoundCatalogue.h"

#include "Effects.h"
#include "Music.h"
#include "OggDecoder.h"
#include "OggEncoder.h"

namespace soundgen {

namespace {

// Lists the sounds with their length limits and makers, and turns an entry into a finished file.
// SoundCatalogue::build runs the maker, sets the level and encodes, while check decodes the bytes
// and measures what came out. The order of the list matters: build takes the serial number from an
// entry's position, so inserting one changes the bytes of the files after it.
std::vector<SoundEntry> makeCatalogue() {
  std::vector<SoundEntry> list;
  for (int i = 1; i <= MEOW_COUNT; i++) {
    list.push_back({"meow_" + std::to_string(i), false, 0.2f, 0.6f, [i] { return makeMeow(i); }});
  }
  for (int i = 1; i <= JUMP_COUNT; i++) {
    list.push_back({"jump_" + std::to_string(i), false, 0.1f, 0.5f, [i] { return makeJump(i); }});
  }
  for (int i = 1; i <= DASH_COUNT; i++) {
    list.push_back({"dash_" + std::to_string(i), false, 0.1f, 0.5f, [i] { return makeDash(i); }});
  }
  list.push_back({"stomp_1", false, 0.1f, 0.6f, makeStomp});
  list.push_back({"death_1", false, 0.4f, 1.5f, makeDeath});
  list.push_back({"charge_1", false, 0.6f, 0.8f, makeCharge});
  list.push_back({"laser_1", false, 0.1f, 0.6f, makeLaser});
  list.push_back({"hit_1", false, 0.1f, 0.6f, makeHit});
  list.push_back({"title_music", true, 20.0f, 60.0f, [] { return titleSong().render(); }});
  list.push_back({"bgm_music", true, 20.0f, 60.0f, [] { return matchSong().render(); }});
  return list;
}

}  // namespace

const std::vector<SoundEntry>& SoundCatalogue::all() {
  // Built on the first call and kept until the program ends, so pointers returned by find stay
  // valid.
  static const std::vector<SoundEntry> list = makeCatalogue();
  return list;
}

const SoundEntry* SoundCatalogue::find(const std::string& name) {
  for (const SoundEntry& e : all()) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

std::string SoundCatalogue::build(const SoundEntry& entry) {
  Wave wave = entry.make();
  // A silent wave has an RMS of 0 and is left alone, which avoids a division by zero.
  if (!entry.music && wave.rms() > 0.0f) wave.scale(fromDb(EFFECT_RMS_DB) / wave.rms());
  const float limit = fromDb(entry.music ? MUSIC_PEAK_DB : HEADROOM_DB);
  // Effects are only turned down here: a peak of 0.9 drops to about 0.708 (-3 dB), and the
  // loudness drops with it. Music is scaled up or down to about 0.501 (-6 dB).
  if (wave.peak() > limit || (entry.music && wave.peak() > 0.0f)) wave.scale(limit / wave.peak());
  // Serial numbers are fixed per file: its place in the catalogue, plus a constant.
  int serial = 0x504F0000;
  for (const SoundEntry& e : all()) {
    if (e.name == entry.name) break;
    serial++;
  }
  return OggEncoder(serial, QUALITY).encode(wave);
}

std::string SoundCatalogue::check(const SoundEntry& entry, const std::string& bytes) {
  Wave decoded;
  long rate = 0;
  std::string error;
  if (!OggDecoder::decode(bytes, decoded, rate, error)) return entry.name + ": " + error;
  if (rate != SAMPLE_RATE) return entry.name + ": rate " + std::to_string(rate);
  const double seconds = decoded.seconds();
  if (seconds < entry.min_seconds || seconds > entry.max_seconds) {
    return entry.name + ": lasts " + std::to_string(seconds) + " s, outside " +
           std::to_string(entry.min_seconds) + " to " + std::to_string(entry.max_seconds);
  }
  // Lossy coding can raise peaks above the level set in build, so the limit here is 2 dB higher
  // than the effects' headroom.
  const float peak_db = toDb(decoded.peak());
  if (peak_db > MAX_PEAK_DB) return entry.name + ": peak " + std::to_string(peak_db) + " dBFS";
  return "";
}

}  // namespace soundgen
