// The real clock of the window and terminal front ends: the system's steady clock,
// sleeping the thread until a deadline.
#ifndef DF_SYSTEM_CLOCK_H
#define DF_SYSTEM_CLOCK_H

#include "df/platform/Clock.h"

namespace df {

class SystemClock : public Clock {
 public:
  std::int64_t now() override;
  void sleepUntil(std::int64_t deadline) override;
};

}  // namespace df

#endif
