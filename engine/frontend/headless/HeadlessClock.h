// The headless front end's clock: time stands still until the program moves it, and a sleep
// jumps straight to its deadline, so a loop runs at full speed and its pacing can be checked.
#ifndef DF_HEADLESS_CLOCK_H
#define DF_HEADLESS_CLOCK_H

#include <vector>

#include "df/platform/Clock.h"

namespace df {

class HeadlessClock : public Clock {
 public:
  std::int64_t now() override;
  void sleepUntil(std::int64_t deadline) override;

  // Moves time on, as if the program had spent `microseconds` working.
  void advance(std::int64_t microseconds);
  // The deadlines slept until, in order, including those already passed (the first 10,000).
  const std::vector<std::int64_t>& getSleeps() const;

 private:
  std::int64_t m_now = 0;
  std::vector<std::int64_t> m_sleeps;
};

}  // namespace df

#endif
