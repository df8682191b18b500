// The rollback session's key source: the keys set for a frame, handed over once.
#include "net/FeedKeys.h"

void FeedKeys::poll(std::vector<df::KeyInput>& out, bool&) {
  out.insert(out.end(), next.begin(), next.end());
  next.clear();
}
