// soundgen: writes the game's sounds (sounds/*.ogg) into a folder and checks each one by
// decoding it. Usage: soundgen FOLDER [NAME...]; with no names it writes the whole catalogue.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "OggDecoder.h"
#include "SoundCatalogue.h"

using soundgen::SoundCatalogue;
using soundgen::SoundEntry;

namespace {

// Builds each wanted sound, checks the encoded bytes while they are still in memory and writes
// them only if they pass. A failed sound is reported and counted, and the run goes on with the
// next one. The exit status is 0 when nothing failed, 1 after a failure and 2 for bad arguments.
// This budget covers the bytes written in one run.
const long MAX_FOLDER_BYTES = 3L * 1024 * 1024;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [NAME...]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<const SoundEntry*> wanted;
  for (int i = 2; i < argc; i++) {
    // All names are looked up before anything is built, so a mistyped one ends the run with the
    // folder untouched.
    const SoundEntry* e = SoundCatalogue::find(argv[i]);
    if (e == nullptr) {
      std::fprintf(stderr, "soundgen: no sound named '%s'\n", argv[i]);
      return 2;
    }
    wanted.push_back(e);
  }
  if (wanted.empty()) {
    for (const SoundEntry& e : SoundCatalogue::all()) wanted.push_back(&e);
  }
  long total = 0;
  int failures = 0;
  for (const SoundEntry* e : wanted) {
    const std::string bytes = SoundCatalogue::build(*e);
    const std::string problem = bytes.empty() ? e->name + ": encoder failed" : SoundCatalogue::check(*e, bytes);
    if (!problem.empty()) {
      std::fprintf(stderr, "soundgen: %s\n", problem.c_str());
      failures++;
      continue;
    }
    const std::string path = folder + "/" + e->name + ".ogg";
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Writing to a stream that failed to open leaves it failed, so this test also reports a
    // missing folder.
    if (!out) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
      failures++;
      continue;
    }
    total += static_cast<long>(bytes.size());
    soundgen::Wave decoded;
    long rate = 0;
    std::string error;
    // Decoded again for the printed figures, since check returns only its message. The bytes have
    // already passed that check.
    soundgen::OggDecoder::decode(bytes, decoded, rate, error);
    std::printf("%-12s %6.2f s %8zu bytes  peak %6.2f dBFS  rms %6.2f dBFS\n", e->name.c_str(),
                decoded.seconds(), bytes.size(), soundgen::toDb(decoded.peak()), soundgen::toDb(decoded.rms()));
  }
  std::printf("%ld bytes in %zu files\n", total, wanted.size());
  if (total > MAX_FOLDER_BYTES) {
    std::fprintf(stderr, "soundgen: %ld bytes is over the %ld byte budget\n", total, MAX_FOLDER_BYTES);
    failures++;
  }
  return failures == 0 ? 0 : 1;
}
