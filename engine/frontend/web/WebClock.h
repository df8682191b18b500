// The browser's clock: the page's high-resolution time. The page owns the loop and calls
// GameManager::runDue from requestAnimationFrame, so nothing here ever blocks.
#ifndef DF_WEB_CLOCK_H
#define DF_WEB_CLOCK_H

#include "df/platform/Clock.h"

namespace df {

class WebClock : public Clock {
 public:
  std::int64_t now() override;
  // A page cannot sleep; this returns at once, and the loop waits for the next animation frame.
  void sleepUntil(std::int64_t deadline) override;
};

}  // namespace df

#endif
