// Writes the keys a game receives to a file, in the input format of the headless match runner,
// so a played game can be replayed: a mark line, "# seed S", then "FRAME press KEY" / "FRAME release KEY".
#ifndef DF_KEY_RECORDER_H
#define DF_KEY_RECORDER_H

#include <cstdio>
#include <string>
#include <vector>

#include "df/EventKeyboard.h"
#include "df/Keyboard.h"

namespace df {

// The first line of every recording: how the game knows a file is one of its own.
const std::string RECORDING_MARK = "# pounce key recording";

class KeyRecorder {
 public:
  // The engine's own recorder, behind config.record_file; a front end that records keys
  // itself (online play records only confirmed frames) keeps a recorder of its own.
  static KeyRecorder& getInstance();
  KeyRecorder() = default;
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  // Lines written after the seed line of every later recording, each after "# " (what a replay
  // needs to refuse another game's recording: its version, its data, its computer players).
  void setHeaderLines(const std::vector<std::string>& lines);
  const std::vector<std::string>& headerLines() const;
  // Starts a new recording and writes its first lines. Never writes over a file: a free
  // `path` is created; when `path` holds an earlier recording the first free numbered name
  // beside it is used ("keys.txt", then "keys-2.txt", "keys-3.txt", ...); when it holds
  // anything else nothing is recorded. 0 with the name used in `chosen`, or -1 and the reason.
  int open(const std::string& path, unsigned int seed, std::string& chosen, std::string& error);
  // "# end FRAME", the last frame the game ran, written by the engine as it shuts down.
  void end(long frame);
  // One flushed line per press or release; nothing when no file is open.
  void record(long frame, Keyboard::Key key, EventKeyboardAction action);
  // "# at FRAME WHAT": something the game did by itself at that frame that a replay must do too
  // (the title's demo began). Read as a comment where only keys are replayed.
  void mark(long frame, const std::string& what);
  // Closes the file; a failure to write its last buffered bytes is a write failure too.
  void close();
  bool isOpen() const;
  // The file being written (or last written): the name open() chose.
  const std::string& name() const;
  // Why writing the recording failed ("'keys.txt': No space left on device"), or empty. The
  // first failure closes the file (what was written stays) and is logged; it is kept after
  // close, until the next open, so a program can tell its player when it ends.
  const std::string& failure() const;

  // True when the file at `path` is a regular file whose first line is RECORDING_MARK.
  static bool isRecording(const std::string& path);
  // `path` with "-N" before its extension: ("runs/keys.txt", 2) gives "runs/keys-2.txt".
  static std::string numberedName(const std::string& path, int number);

 private:
  void line(const std::string& text);  // one flushed line
  // Notes a failed write of the open file and closes it.
  void fail(int error_number);

  FILE* m_p_file = nullptr;
  std::string m_name;
  std::string m_failure;
  std::vector<std::string> m_header;
};

}  // namespace df

#endif
