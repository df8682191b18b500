// The window front end's key source: presses and releases from the shared SFML window's events.
// Closing twice, or closing without opening, does nothing.
#include "sfml/SfmlKeys.h"

namespace df {

SfmlKeys::SfmlKeys(std::shared_ptr<SfmlWindow> window) : m_window(std::move(window)) {}

SfmlKeys::~SfmlKeys() { close(); }

int SfmlKeys::open(const Config& config, std::string& error) {
  if (m_open) return 0;
  if (m_window->open(config, error) != 0) return -1;
  m_open = true;
  return 0;
}

void SfmlKeys::poll(std::vector<KeyInput>& out, bool& close_requested) {
  if (m_open) m_window->poll(out, close_requested);
}

void SfmlKeys::close() {
  if (!m_open) return;
  m_open = false;
  m_window->close();
}

}  // namespace df
