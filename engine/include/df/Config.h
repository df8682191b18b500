// The engine's settings, read from "df-config.txt" (lines "key = value", '#' comments).
// Unknown keys and bad values are reported as warnings and leave the default.
#ifndef DF_CONFIG_H
#define DF_CONFIG_H

#include <string>
#include <vector>

#include "df/Color.h"
#include "df/Keyboard.h"
#include "df/PadButton.h"

namespace df {

const std::string CONFIG_FILENAME = "df-config.txt";

// The size at which the log file is moved aside and started again.
const long long DEFAULT_LOG_MAX_BYTES = 32LL * 1024 * 1024;

// What each of a player's keys does, in the order keys_one and keys_two list them.
const int PLAYER_KEY_COUNT = 8;
const char* const PLAYER_KEY_ROLES[PLAYER_KEY_COUNT] = {"jump",   "stomp",         "dash left", "dash right",
                                                        "charge", "second charge", "left",      "right"};

struct Config {
  int frame_time = 33;  // milliseconds a frame
  int window_horizontal_pixels = 1024;
  int window_vertical_pixels = 768;
  int window_horizontal_chars = 80;  // also the world's and the view's size in cells
  int window_vertical_chars = 24;
  std::string window_title = "Dragonfly";
  Color background_color = BLACK;
  bool has_random_seed = false;  // without a seed the clock seeds rand at start-up
  unsigned int random_seed = 0;
  std::string frontend = "auto";  // auto, window, terminal or headless
  int sound_volume = 100;         // 0 to 100
  int music_volume = 100;         // 0 to 100
  std::string record_file;        // empty: no recording of key events
  int cpu_player = 0;             // the player the computer plays in a match F1 starts; 0 none
  std::string cpu_level = "normal";  // easy, normal or hard
  int input_delay = 1;            // online: frames (0 to 4) before this player's keys act
  long long log_max_bytes = DEFAULT_LOG_MAX_BYTES;
  std::string server;  // HOST[:PORT] of the server whose rooms online play meets in; empty: none

  // Each player's keys, PLAYER_KEY_COUNT of them in the order of PLAYER_KEY_ROLES; empty
  // until the game gives its own as defaults. Lines "keys_one = W S Q E F LEFTSHIFT A D".
  std::vector<Keyboard::Key> keys_one;
  std::vector<Keyboard::Key> keys_two;
  // Each player's gamepad buttons, Pad::PAD_ROLE_COUNT of them in the order of Pad::PAD_ROLES;
  // empty for the default layout. Lines "pad_one = SOUTH EAST LEFTSHOULDER RIGHTSHOULDER WEST".
  std::vector<Pad::Button> pad_one;
  std::vector<Pad::Button> pad_two;

  // Problems met while reading, one line each, naming the file, the line and the fault.
  std::vector<std::string> warnings;

  // Sets one key as a line of the file would, for a command-line option that overrides it.
  // A bad value or an unknown key changes nothing: false, with the reason in `error`.
  bool set(const std::string& key, const std::string& value, std::string& error);

  // Reads the file; a missing file gives the defaults with no warning. One that fails the file
  // check (a folder, FIFO or device, unreadable, over MAX_CONFIG_FILE_BYTES) gives the defaults
  // and one warning naming the file and the reason.
  static Config fromFile(const std::string& path);
  // The same over the given defaults instead of the engine's.
  static Config fromFile(const std::string& path, const Config& defaults);
  // Reads settings from text, as if it were the file named `origin`.
  static Config fromText(const std::string& text, const std::string& origin);
  static Config fromText(const std::string& text, const std::string& origin, const Config& defaults);
};

}  // namespace df

#endif
