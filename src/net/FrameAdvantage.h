// How far this online player runs ahead of the other, averaged over the last packets, and the
// little wait that lets the other catch up: each side sends its own average, and only the side
// whose average exceeds the other's by two frames (one frame each way) waits.
#ifndef POUNCE_FRAME_ADVANTAGE_H
#define POUNCE_FRAME_ADVANTAGE_H

#include <array>
#include <cstdint>

class FrameAdvantage {
 public:
  static const int WINDOW = 16;              // packets averaged: about half a second of play
  static const int MAX_CENTIFRAMES = 6400;   // an advantage beyond 64 frames is taken as 64

  // A packet arrived while this side had run local_frame; the other side had run remote_frame
  // when it sent it and reported its own average advantage, in hundredths of a frame.
  void onPacket(long local_frame, long remote_frame, int remote_centiframes);
  // This side's average advantage over the other, in hundredths of a frame (to send).
  int localCentiframes() const;
  // The other side's, as it last reported it.
  int remoteCentiframes() const;
  // True when this side is truly ahead: its advantage exceeds the other's by two frames.
  bool ahead() const;
  // Microseconds to add to this frame time: a tenth of a frame while ahead.
  std::int64_t slowdownUs(int frame_time_ms) const;

 private:
  std::array<long, WINDOW> m_samples{};  // local minus remote frame, in hundredths of a frame
  int m_count = 0;
  int m_next = 0;
  long m_sum = 0;
  int m_remote = 0;
};

#endif
