// The platform services the engine runs on, bundled: screen, key source, audio output, clock.
// openFrontEnd is defined by the front-end library the program links, never by the core.
#ifndef DF_FRONT_END_H
#define DF_FRONT_END_H

#include <memory>
#include <string>

#include "df/AudioOutput.h"
#include "df/Clock.h"
#include "df/KeySource.h"
#include "df/Screen.h"

namespace df {

struct Config;

struct FrontEnd {
  std::unique_ptr<Screen> screen;
  std::unique_ptr<KeySource> keys;
  std::unique_ptr<AudioOutput> audio;
  std::unique_ptr<Clock> clock;
};

// Builds the front end that config.frontend names ("auto" picks one); on failure
// returns a FrontEnd with null members and a one-line reason in `error`.
FrontEnd openFrontEnd(const Config& config, std::string& error);

}  // namespace df

#endif
