// The options screen's model: both players' keys, the sound and music volumes, the computer's
// level and seat, the online input delay and the rooms' server, moved through and changed by
// keys, with every key and server refused as the settings file refuses them; and its lines.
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
  Outcome editServer(df::Keyboard::Key key);

  df::Config m_settings;
  df::Config m_original;
  df::Config m_defaults;
  int m_row = 0;
  int m_player = 1;  // on a key row: whose key
  bool m_capturing = false;
  bool m_editing = false;  // on the server row: typing its text
  std::string m_text;      // the server as typed so far
  std::string m_message;
};

#endif
