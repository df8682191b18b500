// A pad source for tests: the pads connected and what they hold are whatever the test sets,
// through a pointer kept after the source is handed to the pad key source.
#ifndef POUNCE_TESTS_FAKE_PADS_H
#define POUNCE_TESTS_FAKE_PADS_H

#include <string>
#include <vector>

#include "df/platform/PadSource.h"

namespace padtest {

class FakePads : public df::PadSource {
 public:
  void poll(std::vector<df::PadState>& pads) override { pads = connected; }

  df::PadState& plug(int id, const std::string& name = "fake pad") {
    df::PadState state;
    state.id = id;
    state.name = name;
    connected.push_back(state);
    return connected.back();
  }
  void unplug(int id) {
    for (size_t i = 0; i < connected.size(); ++i) {
      if (connected[i].id == id) connected.erase(connected.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  df::PadState& pad(int id) {
    for (df::PadState& state : connected) {
      if (state.id == id) return state;
    }
    return plug(id);
  }

  std::vector<df::PadState> connected;
};

}  // namespace padtest

#endif
