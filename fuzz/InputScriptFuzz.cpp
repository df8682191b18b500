// Fuzz target for pounce-sim's key script reader: a script is either read into events that
// are all well formed, or refused at a line with a reason naming the file and that line.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<sim::InputEvent> events;
  std::string error;
  const bool read = sim::parseInputScript(in, "keys.txt", events, error);
  if (!read) FUZZ_CHECK(error.rfind("keys.txt:", 0) == 0);
  int last_line = 0;
  for (const sim::InputEvent& event : events) {
    FUZZ_CHECK(event.frame >= 1);
    FUZZ_CHECK(event.action == df::KEY_PRESSED || event.action == df::KEY_RELEASED);
    FUZZ_CHECK(event.key != df::Keyboard::UNDEFINED_KEY);
    FUZZ_CHECK(event.line > last_line);
    last_line = event.line;
  }
  return 0;
}
