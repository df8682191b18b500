// Builds the headless front end and keeps plain pointers to its parts,
// so a test or tool can script keys, read frames and read the audio record.
#ifndef DF_HEADLESS_FRONT_END_H
#define DF_HEADLESS_FRONT_END_H

#include <string>

#include "df/Config.h"
#include "df/platform/FrontEnd.h"
#include "audio/NullAudio.h"
#include "headless/HeadlessClock.h"
#include "headless/HeadlessKeys.h"
#include "headless/HeadlessScreen.h"

namespace df {

struct HeadlessParts {
  HeadlessScreen* screen;
  HeadlessKeys* keys;
  NullAudio* audio;  // records every action with its frame
  HeadlessClock* clock;
};

// The pointers stay valid while the engine owns the front end (until GameManager::shutDown).
FrontEnd makeHeadlessFrontEnd(HeadlessParts* parts = nullptr);

// The opener for programs that only ever run headless (tests, the match runner), given to
// GameManager::startUp: "headless" and "auto" give the headless front end, any other is refused.
FrontEnd openHeadlessOnly(const Config& config, std::string& error);

}  // namespace df

#endif
