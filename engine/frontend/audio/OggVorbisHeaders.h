// A check of an Ogg Vorbis file by its structure alone, for builds without libvorbisfile (the
// browser, whose own decoder plays the sound): Ogg pages, the three Vorbis headers, then audio.
#ifndef DF_OGG_VORBIS_HEADERS_H
#define DF_OGG_VORBIS_HEADERS_H

#include <string>

namespace df {

// 0 when the file's Ogg pages hold the Vorbis identification, comment and setup headers, whole
// and in order, followed by at least one audio packet; else -1 with the reason, naming the file.
int checkOggVorbisHeaders(const std::string& path, std::string& error);

}  // namespace df

#endif
