// The two pieces of music: a calm title loop and a lively match loop, both seamless.
// Written as Song data (chords, melody, drums) and rendered by Song::render.
#ifndef SOUNDGEN_MUSIC_H
#define SOUNDGEN_MUSIC_H

#include "Song.h"

namespace soundgen {

Song titleSong();
Song matchSong();

}  // namespace soundgen

#endif
