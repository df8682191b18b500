// The headless front end's audio output is the null one, which records every action with its
// frame; this name stays for the code that reads that record through HeadlessParts.
#ifndef DF_HEADLESS_AUDIO_H
#define DF_HEADLESS_AUDIO_H

#include "audio/NullAudio.h"

namespace df {

using HeadlessAudio = NullAudio;

}  // namespace df

#endif
