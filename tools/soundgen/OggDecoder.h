// Decodes an Ogg Vorbis file held in memory back to samples with libvorbisfile,
// so the generator can check what a player will really hear (peaks, length).
#ifndef SOUNDGEN_OGG_DECODER_H
#define SOUNDGEN_OGG_DECODER_H

#include <string>

#include "Wave.h"

namespace soundgen {

class OggDecoder {
 public:
  // Fills wave (first channel) and rate; false with a reason in error when the data is not Vorbis.
  static bool decode(const std::string& bytes, Wave& wave, long& rate, std::string& error);
};

}  // namespace soundgen

#endif
