// Assembles the browser front end's four parts; the page's gamepads join its keys.
#include "web/WebFrontEnd.h"

#include <memory>
#include <utility>

#include "pads/PadKeys.h"
#include "web/WebClock.h"
#include "web/WebPads.h"

namespace df {

FrontEnd makeWebFrontEnd(WebParts* parts) {
  auto screen = std::make_unique<WebScreen>();
  auto keys = std::make_unique<WebKeys>();
  auto audio = std::make_unique<WebAudio>();
  if (parts != nullptr) *parts = WebParts{screen.get(), keys.get(), audio.get()};
  FrontEnd front_end;
  front_end.screen = std::move(screen);
  front_end.keys = std::make_unique<PadKeys>(std::move(keys), std::make_unique<WebPads>());
  front_end.audio = std::move(audio);
  front_end.clock = std::make_unique<WebClock>();
  return front_end;
}

}  // namespace df
