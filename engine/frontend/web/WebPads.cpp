// The page's gamepads, asked for synchronously in each poll: the page calls back into
// pounce_web_pad once for every pad connected, before the poll returns.
#include "web/WebPads.h"

#include <emscripten.h>

#include <cmath>

#include "df/PadRoster.h"

namespace df {

namespace {
WebPads* s_polling = nullptr;  // the source the page's answers go to

float clamped(float value) {
  if (!std::isfinite(value)) return 0;
  return value < -1 ? -1 : value > 1 ? 1 : value;
}
}  // namespace

WebPads::WebPads() = default;

WebPads::~WebPads() {
  if (s_polling == this) s_polling = nullptr;
}

void WebPads::poll(std::vector<PadState>& pads) {
  m_arrived.clear();
  s_polling = this;
  EM_ASM({ if (Module.pouncePollPads) Module.pouncePollPads(); });
  s_polling = nullptr;
  pads = m_arrived;
}

void WebPads::arrive(int id, const char* name, unsigned buttons, float x, float y) {
  if (m_arrived.size() >= 8) return;  // the Gamepad API gives at most four; more is a fault
  PadState state;
  state.id = id;
  state.name = name == nullptr ? "" : name;
  for (int b = 0; b < Pad::BUTTON_COUNT; ++b) state.buttons[static_cast<size_t>(b)] = ((buttons >> b) & 1U) != 0;
  state.stick_x = clamped(x);
  state.stick_y = clamped(y);
  m_arrived.push_back(state);
}

}  // namespace df

extern "C" EMSCRIPTEN_KEEPALIVE void pounce_web_pad(int id, const char* name, unsigned buttons, float x, float y) {
  if (df::s_polling != nullptr) df::s_polling->arrive(id, name, buttons, x, y);
}

// Which screen is up as the game tells the pads (0 title, 1 play, 2 paused): the page's touch
// controls show the title's and the pause's keys by it.
extern "C" EMSCRIPTEN_KEEPALIVE int pounce_web_screen() {
  switch (df::PadRoster::getInstance().context().screen) {
    case df::PadScreen::TITLE:
      return 0;
    case df::PadScreen::PLAY:
      return 1;
    case df::PadScreen::PAUSED:
      return 2;
  }
  return 1;
}
