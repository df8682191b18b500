// Builds the window front end: an SFML window for the screen and the keys, and SFML sound.
// The parts pointer, when given, receives plain pointers for tests and benchmarks.
#ifndef DF_SFML_FRONT_END_H
#define DF_SFML_FRONT_END_H

#include "df/platform/FrontEnd.h"
#include "sfml/SfmlAudio.h"
#include "sfml/SfmlKeys.h"
#include "sfml/SfmlScreen.h"
#include "sfml/SfmlWindow.h"

namespace df {

struct SfmlParts {
  SfmlWindow* window;
  SfmlScreen* screen;
  SfmlKeys* keys;
  SfmlAudio* audio;
};

// The pointers stay valid while the front end lives (until GameManager::shutDown).
FrontEnd makeSfmlFrontEnd(SfmlParts* parts = nullptr);

}  // namespace df

#endif
