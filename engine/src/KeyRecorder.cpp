// The key recording behind config.record_file: one line per delivered press or release,
// flushed at once so a crash still leaves a usable recording.
#include "KeyRecorder.h"

#include <cerrno>
#include <cstring>

namespace df {

KeyRecorder& KeyRecorder::getInstance() {
  static KeyRecorder instance;
  return instance;
}

int KeyRecorder::open(const std::string& path, unsigned int seed, std::string& error) {
  close();
  m_p_file = std::fopen(path.c_str(), "w");
  if (m_p_file == nullptr) {
    error = "cannot open '" + path + "' for writing: " + std::strerror(errno);
    return -1;
  }
  std::fprintf(m_p_file, "# seed %u\n", seed);
  std::fflush(m_p_file);
  return 0;
}

void KeyRecorder::record(long frame, Keyboard::Key key, EventKeyboardAction action) {
  if (m_p_file == nullptr) return;
  if (action != KEY_PRESSED && action != KEY_RELEASED) return;
  std::fprintf(m_p_file, "%ld %s %s\n", frame, action == KEY_PRESSED ? "press" : "release",
               Keyboard::keyName(key).c_str());
  std::fflush(m_p_file);
}

void KeyRecorder::close() {
  if (m_p_file != nullptr) std::fclose(m_p_file);
  m_p_file = nullptr;
}

bool KeyRecorder::isOpen() const { return m_p_file != nullptr; }

}  // namespace df
