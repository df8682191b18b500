// The steady clock in microseconds; sleep_until on its own time points, so a deadline is
// absolute and a late wake-up does not shift the ones after it.
#include "system/SystemClock.h"

#include <chrono>
#include <thread>

namespace df {

namespace {
using Steady = std::chrono::steady_clock;
}

std::int64_t SystemClock::now() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch()).count();
}

void SystemClock::sleepUntil(std::int64_t deadline) {
  std::this_thread::sleep_until(Steady::time_point(std::chrono::microseconds(deadline)));
}

}  // namespace df
