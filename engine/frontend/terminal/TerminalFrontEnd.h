// Builds the terminal front end: screen and key source sharing one terminal session,
// with the audio output the caller gives (or the null one).
#ifndef DF_TERMINAL_FRONT_END_H
#define DF_TERMINAL_FRONT_END_H

#include <memory>

#include "df/platform/AudioOutput.h"
#include "df/platform/FrontEnd.h"

namespace df {

// Null audio means no sound device: the null output is used, recording nothing.
FrontEnd makeTerminalFrontEnd(std::unique_ptr<AudioOutput> audio);

}  // namespace df

#endif
