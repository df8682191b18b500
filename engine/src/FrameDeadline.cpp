// The frame deadline and its catch-up limit.
#include "df/FrameDeadline.h"

namespace df {

void FrameDeadline::start(std::int64_t now) {
  m_next = now;
  m_started = true;
}

bool FrameDeadline::started() const { return m_started; }
void FrameDeadline::stop() { m_started = false; }
std::int64_t FrameDeadline::next() const { return m_next; }

void FrameDeadline::advance(std::int64_t step, std::int64_t frame, std::int64_t now) {
  m_next += step;
  // A loop more than MAX_FRAMES_BEHIND frames late drops its backlog: the next frame is due at
  // once and later ones count from now.
  if (now - m_next > frame * MAX_FRAMES_BEHIND) m_next = now;
}

}  // namespace df
