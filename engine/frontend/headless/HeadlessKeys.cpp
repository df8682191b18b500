// The scripted key source: hands out the presses and releases scheduled for the current frame
// (the game manager's step count at poll time), then those queued for the next poll.
#include "headless/HeadlessKeys.h"

#include <algorithm>

#include "df/GameManager.h"

namespace df {

int HeadlessKeys::open(const Config&, std::string&) { return 0; }

void HeadlessKeys::poll(std::vector<KeyInput>& out, bool& close_requested) {
  const long frame = GameManager::getInstance().getStepCount();
  // Entries for frames already past can never be delivered; drop them with this frame's.
  while (m_first < m_scheduled.size() && m_scheduled[m_first].frame <= frame) {
    if (m_scheduled[m_first].frame == frame) out.push_back(m_scheduled[m_first].input);
    ++m_first;
  }
  if (m_first == m_scheduled.size()) {
    m_scheduled.clear();
    m_first = 0;
  }
  out.insert(out.end(), m_next.begin(), m_next.end());
  m_next.clear();
  if (m_close) {
    close_requested = true;
    m_close = false;
  }
}

void HeadlessKeys::close() {}

// Scripts schedule in frame order, so this is nearly always an append; an earlier frame goes
// after the entries of its own frame.
void HeadlessKeys::schedule(long frame, Keyboard::Key key, EventKeyboardAction action) {
  const Scheduled entry{frame, KeyInput{key, action}};
  if (m_scheduled.size() == m_first || m_scheduled.back().frame <= frame) {
    m_scheduled.push_back(entry);
    return;
  }
  const auto at = std::upper_bound(m_scheduled.begin() + static_cast<std::ptrdiff_t>(m_first), m_scheduled.end(),
                                   frame, [](long f, const Scheduled& s) { return f < s.frame; });
  m_scheduled.insert(at, entry);
}

void HeadlessKeys::press(Keyboard::Key key) { m_next.push_back(KeyInput{key, KEY_PRESSED}); }
void HeadlessKeys::release(Keyboard::Key key) { m_next.push_back(KeyInput{key, KEY_RELEASED}); }
void HeadlessKeys::requestClose() { m_close = true; }

}  // namespace df
