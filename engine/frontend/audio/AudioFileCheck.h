// The one test every audio output puts a sound or music file to before taking it: the file
// must decode as Ogg Vorbis, so the game and pounce-sim accept and refuse the same files.
#ifndef DF_AUDIO_FILE_CHECK_H
#define DF_AUDIO_FILE_CHECK_H

#include <string>

namespace df {

// 0 when the file opens as an Ogg Vorbis stream and its first samples decode; else -1 with the
// reason, naming the file, in `error`.
int checkAudioFile(const std::string& path, std::string& error);

}  // namespace df

#endif
