// Encodes a Wave as a mono Ogg Vorbis file in memory. With the same samples and serial
// number it gives the same bytes every time (no clock, no random serial, fixed comments).
#ifndef SOUNDGEN_OGG_ENCODER_H
#define SOUNDGEN_OGG_ENCODER_H

#include <string>

#include "Wave.h"

namespace soundgen {

class OggEncoder {
 public:
  // quality: Vorbis VBR quality, -0.1 to 1.0.
  OggEncoder(int serial, float quality);
  // The whole file; empty on an encoder failure.
  std::string encode(const Wave& wave) const;

 private:
  int m_serial;
  float m_quality;
};

}  // namespace soundgen

#endif
