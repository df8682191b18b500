// When the next frame is due, on a clock's microseconds: each deadline one frame after the
// last, so a late frame is caught up, within one limit every game loop (offline and online) shares.
#ifndef DF_FRAME_DEADLINE_H
#define DF_FRAME_DEADLINE_H

#include <cstdint>

namespace df {

class FrameDeadline {
 public:
  // A loop more than this many frames late starts its deadlines afresh from now instead of
  // running a burst of frames to catch up (a suspended process, a debugger, a slow disk).
  static const int MAX_FRAMES_BEHIND = 3;

  // The first deadline is `now`.
  void start(std::int64_t now);
  bool started() const;
  void stop();
  std::int64_t next() const;
  // Moves the deadline on by `step` microseconds (a frame, or a little more for an online
  // player ahead); when `now` is then more than MAX_FRAMES_BEHIND frames of `frame`
  // microseconds past it, the next deadline is `now`.
  void advance(std::int64_t step, std::int64_t frame, std::int64_t now);

 private:
  bool m_started = false;
  std::int64_t m_next = 0;
};

}  // namespace df

#endif
