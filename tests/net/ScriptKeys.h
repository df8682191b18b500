// A key source for tests that run frames again: it hands out the events of a frame every
// time that frame is run, by the game manager's step count, instead of using them up.
#ifndef POUNCE_TEST_SCRIPT_KEYS_H
#define POUNCE_TEST_SCRIPT_KEYS_H

#include <map>
#include <string>
#include <vector>

#include "df/platform/KeySource.h"

namespace nettest {

class ScriptKeys : public df::KeySource {
 public:
  // Events of a pounce-sim key script; throws std::runtime_error for a malformed one.
  static ScriptKeys fromFile(const std::string& path);
  void add(long frame, df::Keyboard::Key key, df::EventKeyboardAction action);

  int open(const df::Config&, std::string&) override { return 0; }
  void poll(std::vector<df::KeyInput>& out, bool& close_requested) override;
  void close() override {}

 private:
  std::map<long, std::vector<df::KeyInput>> m_frames;
};

}  // namespace nettest

#endif
