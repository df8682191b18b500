// The bounded queue of received inputs both ENet links keep.
#include "net/InputQueue.h"

bool InputQueue::push(const NetInputs& inputs) {
  if (m_inputs.size() >= MAX_QUEUED_INPUTS) return false;
  m_inputs.push_back(inputs);
  return true;
}

bool InputQueue::take(NetInputs& out) {
  if (m_inputs.empty()) return false;
  out = m_inputs.front();
  m_inputs.pop_front();
  return true;
}
