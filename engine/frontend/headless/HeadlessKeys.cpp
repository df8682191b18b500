// The scripted key source: hands out the presses and releases scheduled for the current frame
// (the game manager's step count at poll time), then those queued for the next poll.
#include "headless/HeadlessKeys.h"

#include "df/GameManager.h"

namespace df {

int HeadlessKeys::open(const Config&, std::string&) { return 0; }

void HeadlessKeys::poll(std::vector<KeyInput>& out, bool& close_requested) {
  const long frame = GameManager::getInstance().getStepCount();
  // Entries for frames already past can never be delivered; drop them with this frame's.
  while (!m_scheduled.empty() && m_scheduled.begin()->first <= frame) {
    auto first = m_scheduled.begin();
    if (first->first == frame) out.insert(out.end(), first->second.begin(), first->second.end());
    m_scheduled.erase(first);
  }
  out.insert(out.end(), m_next.begin(), m_next.end());
  m_next.clear();
  if (m_close) {
    close_requested = true;
    m_close = false;
  }
}

void HeadlessKeys::close() {}

void HeadlessKeys::schedule(long frame, Keyboard::Key key, EventKeyboardAction action) {
  m_scheduled[frame].push_back(KeyInput{key, action});
}

void HeadlessKeys::press(Keyboard::Key key) { m_next.push_back(KeyInput{key, KEY_PRESSED}); }
void HeadlessKeys::release(Keyboard::Key key) { m_next.push_back(KeyInput{key, KEY_RELEASED}); }
void HeadlessKeys::requestClose() { m_close = true; }

}  // namespace df
