// Builds the terminal front end: screen and key source sharing one terminal session,
// with the audio output the caller gives (or a silent one).
#ifndef DF_TERMINAL_FRONT_END_H
#define DF_TERMINAL_FRONT_END_H

#include <memory>

#include "df/AudioOutput.h"
#include "df/FrontEnd.h"

namespace df {

// Null audio means no sound device: a SilentAudio is used.
FrontEnd makeTerminalFrontEnd(std::unique_ptr<AudioOutput> audio);

}  // namespace df

#endif
