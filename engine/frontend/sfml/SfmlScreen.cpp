// The window front end's screen: presents frames in the shared SFML window.
// Closing twice, or closing without opening, does nothing.
#include "sfml/SfmlScreen.h"

namespace df {

SfmlScreen::SfmlScreen(std::shared_ptr<SfmlWindow> window) : m_window(std::move(window)) {}

SfmlScreen::~SfmlScreen() { close(); }

int SfmlScreen::open(const Config& config, std::string& error) {
  if (m_open) return 0;
  if (m_window->open(config, error) != 0) return -1;
  m_open = true;
  return 0;
}

void SfmlScreen::present(const CellGrid& frame) {
  if (m_open) m_window->present(frame);
}

void SfmlScreen::close() {
  if (!m_open) return;
  m_open = false;
  m_window->close();
}

}  // namespace df
