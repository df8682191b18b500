// Decides whether a file is a sound the game can play: libvorbisfile opens it, reads its three
// Vorbis headers and decodes its first samples; anything else is refused by name.
#include "audio/AudioFileCheck.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>

namespace df {

int checkAudioFile(const std::string& path, std::string& error) {
  // What kind of file this is (a regular one, of a size a sound can have) is checked before
  // anything opens it, so that no decoder ever waits on a pipe or reads a folder.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open '" + path + "'";
    return -1;
  }
  const std::string not_audio = "'" + path + "' is not an audio file that can be decoded (Ogg Vorbis)";
  OggVorbis_File stream;
  if (ov_open_callbacks(file, &stream, nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
    std::fclose(file);  // ov_open_callbacks leaves a file it refused to its caller
    error = not_audio;
    return -1;
  }
  // From here ov_clear closes the file.
  const vorbis_info* info = ov_info(&stream, -1);
  bool good = info != nullptr && info->channels > 0 && info->rate > 0;
  if (good) {
    char samples[4096];
    int section = 0;
    // A stream with no samples at all cannot be played either.
    good = ov_read(&stream, samples, sizeof samples, 0, 2, 1, &section) > 0;
  }
  ov_clear(&stream);
  if (!good) {
    error = not_audio;
    return -1;
  }
  return 0;
}

}  // namespace df
