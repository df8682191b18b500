// The key source a rollback session puts in front of the engine while it plays: each frame it
// hands over exactly the keys the session chose for that frame, and nothing else.
#ifndef POUNCE_FEED_KEYS_H
#define POUNCE_FEED_KEYS_H

#include <string>
#include <vector>

#include "df/platform/KeySource.h"

class FeedKeys : public df::KeySource {
 public:
  int open(const df::Config&, std::string&) override { return 0; }
  void poll(std::vector<df::KeyInput>& out, bool&) override;
  void close() override {}

  std::vector<df::KeyInput> next;  // the keys of the frame about to run
};

#endif
