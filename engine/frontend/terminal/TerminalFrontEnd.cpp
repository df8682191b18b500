// The terminal front end's parts put together around one shared session; the caller's
// audio output, or the null one when it gives none.
#include "terminal/TerminalFrontEnd.h"

#include <utility>

#include "system/SystemClock.h"
#include "audio/NullAudio.h"
#include "terminal/TerminalKeys.h"
#include "terminal/TerminalScreen.h"
#include "terminal/TerminalSession.h"

namespace df {

FrontEnd makeTerminalFrontEnd(std::unique_ptr<AudioOutput> audio) {
  auto session = std::make_shared<TerminalSession>();
  FrontEnd front_end;
  front_end.screen = std::make_unique<TerminalScreen>(session);
  front_end.keys = std::make_unique<TerminalKeys>(session);
  front_end.audio = audio ? std::move(audio) : std::make_unique<NullAudio>(false);
  front_end.clock = std::make_unique<SystemClock>();
  return front_end;
}

}  // namespace df
