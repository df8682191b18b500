// The host's account of the confirmed frames for the server's watchers: each frame's two
// players' keys, sent once and in order, gathered into messages of a few frames each.
#ifndef POUNCE_FRAME_BATCHER_H
#define POUNCE_FRAME_BATCHER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/PlayerInput.h"

// One frame as a watcher needs it: both players' keys.
struct FramePair {
  PlayerInput one;
  PlayerInput two;
  bool operator==(const FramePair& o) const { return one == o.one && two == o.two; }
};

// A run of consecutive frames from `first_frame`, as FRAMES carries them.
struct FrameBatch {
  std::uint32_t first_frame = 0;
  std::vector<std::uint8_t> payload;
};

// Eight bytes a frame: player one's held and taps, player two's, each a big-endian u16.
const std::size_t FRAME_PAIR_BYTES = 8;
std::vector<std::uint8_t> encodeFramePairs(const std::vector<FramePair>& frames);
// False for a payload that is not a whole number of frames or holds a key no player has.
bool decodeFramePairs(const std::uint8_t* p_data, std::size_t size, std::vector<FramePair>& out);

class FrameBatcher {
 public:
  // A message goes out once this many frames wait (a watcher follows this close behind).
  static const int SEND_EVERY = 4;
  static const int MOST_PER_BATCH = 64;

  // The next confirmed frame; frames out of order (not exactly the one after the last) are
  // refused, since the server would refuse the message that held them.
  bool add(long frame, const FramePair& keys);
  // A batch to send: when SEND_EVERY frames wait, or any wait and `all` (the session ends).
  bool take(FrameBatch& out, bool all);
  long lastAdded() const;
  std::size_t waiting() const;

 private:
  long m_last = 0;
  std::vector<FramePair> m_waiting;
};

#endif
