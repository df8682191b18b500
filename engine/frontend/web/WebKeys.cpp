// The open key source receives the page's key events through one exported C function; the
// page does the browser's part (codes to names, no auto-repeat, releases on focus loss).
#include "web/WebKeys.h"

#include <emscripten.h>

namespace df {

namespace {
WebKeys* s_open_keys = nullptr;  // the key source the page's events go to, while open
}

int WebKeys::open(const Config&, std::string&) {
  s_open_keys = this;
  return 0;
}

void WebKeys::poll(std::vector<KeyInput>& out, bool&) {
  out.insert(out.end(), m_arrived.begin(), m_arrived.end());
  m_arrived.clear();
}

void WebKeys::close() {
  if (s_open_keys == this) s_open_keys = nullptr;
  m_arrived.clear();
}

void WebKeys::arrive(const char* key_name, bool pressed) {
  const Keyboard::Key key = Keyboard::keyFromName(key_name == nullptr ? "" : key_name);
  if (key == Keyboard::UNDEFINED_KEY) return;
  m_arrived.push_back(KeyInput{key, pressed ? KEY_PRESSED : KEY_RELEASED});
}

}  // namespace df

extern "C" EMSCRIPTEN_KEEPALIVE void pounce_web_key(const char* key_name, int pressed) {
  if (df::s_open_keys != nullptr) df::s_open_keys->arrive(key_name, pressed != 0);
}
