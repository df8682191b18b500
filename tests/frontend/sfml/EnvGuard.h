// Puts DISPLAY and WAYLAND_DISPLAY back as they were when the guard goes, so a test that
// unsets them does not take the display away from the tests after it.
#ifndef POUNCE_TEST_ENV_GUARD_H
#define POUNCE_TEST_ENV_GUARD_H

#include <cstdlib>
#include <string>

namespace testsupport {

class EnvGuard {
 public:
  EnvGuard() {
    for (Saved& s : m_saved) {
      const char* value = std::getenv(s.name);
      s.was_set = value != nullptr;
      if (value) s.value = value;
    }
  }
  ~EnvGuard() {
    for (const Saved& s : m_saved) {
      if (s.was_set) setenv(s.name, s.value.c_str(), 1);
      else unsetenv(s.name);
    }
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  struct Saved {
    const char* name;
    bool was_set = false;
    std::string value;
  };
  Saved m_saved[2] = {{"DISPLAY", false, ""}, {"WAYLAND_DISPLAY", false, ""}};
};

}  // namespace testsupport

#endif
