// The audio file check where libvorbisfile is not built (the browser): the file's Ogg Vorbis
// structure is checked here, and the browser's own decoder does the decoding.
#include "audio/AudioFileCheck.h"

#include "audio/OggVorbisHeaders.h"

namespace df {

int checkAudioFile(const std::string& path, std::string& error) {
  return checkOggVorbisHeaders(path, error);
}

}  // namespace df
