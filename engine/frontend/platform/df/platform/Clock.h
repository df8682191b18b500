// The time the game loop is paced by: a platform service like the screen and the keys, so a
// test can run the loop on a clock it controls. Times are microseconds from any fixed origin.
#ifndef DF_CLOCK_H
#define DF_CLOCK_H

#include <cstdint>

namespace df {

class Clock {
 public:
  virtual ~Clock() = default;
  // A monotonic time; it never goes back.
  virtual std::int64_t now() = 0;
  // Returns once now() has reached `deadline` (at once when it has already passed).
  virtual void sleepUntil(std::int64_t deadline) = 0;
};

}  // namespace df

#endif
