// The null screen: keeps a copy of the last frame presented and counts the frames,
// so tests and tools can read what the game drew.
#include "headless/HeadlessScreen.h"

#include "df/Config.h"

namespace df {

int HeadlessScreen::open(const Config& config, std::string&) {
  m_last.resize(config.window_horizontal_chars, config.window_vertical_chars);
  m_presented = 0;
  return 0;
}

void HeadlessScreen::present(const CellGrid& frame) {
  m_last = frame;
  ++m_presented;
}

void HeadlessScreen::close() {}

const CellGrid& HeadlessScreen::lastFrame() const { return m_last; }
long HeadlessScreen::framesPresented() const { return m_presented; }

}  // namespace df
