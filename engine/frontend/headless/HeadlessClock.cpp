// A clock that moves only when told: advance() for work, sleepUntil() for waiting.
#include "headless/HeadlessClock.h"

namespace df {

namespace {
// A long headless run sleeps millions of times; only the start is of interest to a test.
const std::size_t KEPT_SLEEPS = 10000;
}  // namespace

std::int64_t HeadlessClock::now() { return m_now; }

void HeadlessClock::sleepUntil(std::int64_t deadline) {
  if (m_sleeps.size() < KEPT_SLEEPS) m_sleeps.push_back(deadline);
  if (deadline > m_now) m_now = deadline;
}

void HeadlessClock::advance(std::int64_t microseconds) {
  if (microseconds > 0) m_now += microseconds;
}

const std::vector<std::int64_t>& HeadlessClock::getSleeps() const { return m_sleeps; }

}  // namespace df
