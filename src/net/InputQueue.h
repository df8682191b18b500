// The inputs received from the other player and not yet taken by the match, oldest first; a
// flood beyond its bound is refused rather than kept.
#ifndef POUNCE_NET_INPUT_QUEUE_H
#define POUNCE_NET_INPUT_QUEUE_H

#include <cstddef>
#include <deque>

#include "net/NetMessage.h"

class InputQueue {
 public:
  static constexpr std::size_t MAX_QUEUED_INPUTS = 256;

  // False (nothing kept) when the queue is full.
  bool push(const NetInputs& inputs);
  // The oldest inputs, taken out; false when there are none.
  bool take(NetInputs& out);

 private:
  std::deque<NetInputs> m_inputs;
};

#endif
