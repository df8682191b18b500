// The platform services the engine runs on, bundled: screen, key source, audio output, clock.
// A program hands the game manager a function that builds one (see frontend/FrontEndTable.h).
#ifndef DF_FRONT_END_H
#define DF_FRONT_END_H

#include <memory>

#include "df/platform/AudioOutput.h"
#include "df/platform/Clock.h"
#include "df/platform/KeySource.h"
#include "df/platform/Screen.h"

namespace df {

struct FrontEnd {
  std::unique_ptr<Screen> screen;
  std::unique_ptr<KeySource> keys;
  std::unique_ptr<AudioOutput> audio;
  std::unique_ptr<Clock> clock;
};

}  // namespace df

#endif
