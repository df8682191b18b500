// Builds the window front end: screen and key source share one SfmlWindow,
// which lives as long as either of them; the joysticks join the keys.
#include "sfml/SfmlFrontEnd.h"

#include "pads/PadKeys.h"
#include "sfml/SfmlPads.h"
#include "system/SystemClock.h"

namespace df {

FrontEnd makeSfmlFrontEnd(SfmlParts* parts) {
  auto window = std::make_shared<SfmlWindow>();
  auto screen = std::make_unique<SfmlScreen>(window);
  auto keys = std::make_unique<SfmlKeys>(window);
  auto audio = std::make_unique<SfmlAudio>();
  if (parts) *parts = SfmlParts{window.get(), screen.get(), keys.get(), audio.get()};
  FrontEnd front_end;
  front_end.screen = std::move(screen);
  front_end.keys = std::make_unique<PadKeys>(std::move(keys), std::make_unique<SfmlPads>());
  front_end.audio = std::move(audio);
  front_end.clock = std::make_unique<SystemClock>();
  return front_end;
}

}  // namespace df
