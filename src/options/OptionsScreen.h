// The options screen's model: both players' keys, the sound and music volumes, the computer's
// level and seat and the online input delay, moved through and changed by keys, with every key
// refused as keys_one and keys_two refuse it; and the lines it shows.
#ifndef POUNCE_OPTIONS_SCREEN_H
#define POUNCE_OPTIONS_SCREEN_H

#include <string>
#include <utility>
#include <vector>

#include "df/Config.h"
#include "df/Keyboard.h"

class OptionsScreen {
 public:
  // What a key did.
  enum class Outcome { NOTHING, CHANGED, VOLUME_CHANGED, LEAVE };

  // Starts from the settings in force; `defaults` are the game's own (the keys a refused list
  // would fall back to).
  OptionsScreen(const df::Config& settings, const df::Config& defaults);

  Outcome press(df::Keyboard::Key key);
  // The screen as text rows, each at most `width` characters.
  std::vector<std::string> lines(int width) const;

  const df::Config& settings() const;
  // The settings that differ from those the screen started with, as lines of the file would set them.
  std::vector<std::pair<std::string, std::string>> changes() const;
  // The line under the settings: what a key did, or why it was refused.
  const std::string& message() const;

 private:
  int rowCount() const;
  void change(int step);
  void setKey(df::Keyboard::Key key);

  df::Config m_settings;
  df::Config m_original;
  df::Config m_defaults;
  int m_row = 0;
  int m_player = 1;  // on a key row: whose key
  bool m_capturing = false;
  std::string m_message;
};

#endif
