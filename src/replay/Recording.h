// A key recording read back for watching: its seed, what it says of the game that made it
// (version, data, grid, keys, computer seats), its presses and releases, its marks and its end.
#ifndef POUNCE_RECORDING_H
#define POUNCE_RECORDING_H

#include <cstdint>
#include <string>
#include <vector>

#include "match/Seat.h"
#include "df/EventKeyboard.h"
#include "df/Keyboard.h"

struct RecordedKey {
  long frame;
  df::Keyboard::Key key;
  df::EventKeyboardAction action;  // KEY_PRESSED or KEY_RELEASED
};

// Something the game did by itself at a frame, which a replay must do too.
struct RecordedMark {
  long frame;
  // "demo" (the title's idle demo began), "demo-end" (a key stopped it), or "set" (the options
  // screen changed a setting that changes play: `setting` = `value` from this frame on).
  std::string what;
  std::string setting;
  std::string value;
};

struct Recording {
  unsigned int seed = 0;
  bool has_seed = false;
  // Empty when the recording predates these lines: then nothing is checked or set from them.
  std::string version;
  std::string data;  // the data digest, 16 hex digits
  int grid_columns = 0;  // 0: not recorded
  int grid_rows = 0;
  std::vector<df::Keyboard::Key> keys_one;  // empty: not recorded
  std::vector<df::Keyboard::Key> keys_two;
  Seat seats[3];  // [1] and [2]: who played each cat in matches F1 started
  bool has_cpu_level = false;
  CpuLevel cpu_level = CpuLevel::NORMAL;  // the level of the computer F2 brings in
  long end_frame = 0;                     // the game's last frame; 0 when not recorded
  std::vector<RecordedKey> keys;          // in the order recorded
  std::vector<RecordedMark> marks;

  // Reads a recording; false with "NAME:LINE: reason" (or "NAME: reason") in `error` for a
  // file that is not a recording of the game's or holds a malformed line.
  static bool load(const std::string& path, const std::string& name, Recording& out, std::string& error);
  // The same from text.
  static bool parse(const std::string& text, const std::string& name, Recording& out, std::string& error);

  // Why this recording cannot be watched with this game and data, or empty when it can.
  std::string refusal(const std::string& game_version, const std::string& data_digest) const;
  // The last frame to show: the recorded end, else the frame after the last key.
  long lastFrame() const;
};

// The digest as written in a recording: 16 lower-case hex digits.
std::string digestText(std::uint64_t digest);

#endif
