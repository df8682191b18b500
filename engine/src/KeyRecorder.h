// Writes the keys a game receives to a file, in the input format of the headless match runner,
// so a played game can be replayed: "# seed S", then "FRAME press KEY" / "FRAME release KEY".
#ifndef DF_KEY_RECORDER_H
#define DF_KEY_RECORDER_H

#include <cstdio>
#include <string>

#include "df/EventKeyboard.h"
#include "df/Keyboard.h"

namespace df {

class KeyRecorder {
 public:
  static KeyRecorder& getInstance();

  // Truncates the file and writes the seed line; -1 with the reason when it cannot be opened.
  int open(const std::string& path, unsigned int seed, std::string& error);
  // One flushed line per press or release; nothing when no file is open.
  void record(long frame, Keyboard::Key key, EventKeyboardAction action);
  void close();
  bool isOpen() const;

 private:
  KeyRecorder() = default;
  FILE* m_p_file = nullptr;
};

}  // namespace df

#endif
