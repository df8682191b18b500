// Assembles the headless front end and, when asked, hands out plain pointers to its parts
// so the caller can script keys and read frames and sounds while the engine owns them.
#include "headless/HeadlessFrontEnd.h"

#include <memory>
#include <utility>

namespace df {

FrontEnd makeHeadlessFrontEnd(HeadlessParts* parts) {
  auto screen = std::make_unique<HeadlessScreen>();
  auto keys = std::make_unique<HeadlessKeys>();
  auto audio = std::make_unique<NullAudio>();
  auto clock = std::make_unique<HeadlessClock>();
  if (parts != nullptr) {
    parts->screen = screen.get();
    parts->keys = keys.get();
    parts->audio = audio.get();
    parts->clock = clock.get();
  }
  FrontEnd front_end;
  front_end.screen = std::move(screen);
  front_end.keys = std::move(keys);
  front_end.audio = std::move(audio);
  front_end.clock = std::move(clock);
  return front_end;
}

FrontEnd openHeadlessOnly(const Config& config, std::string& error) {
  if (config.frontend == "headless" || config.frontend == "auto") return makeHeadlessFrontEnd();
  error = "front end '" + config.frontend + "' is not available here (only \"headless\")";
  return FrontEnd{};
}

}  // namespace df
