// The title's own lines over its picture: a settings warning (a game started from a desktop menu
// has no terminal to show it), "R  watch the last match" when a recording with a match exists
// (R there ends the session to watch it), and "O  options": the options screen over the title.
#ifndef POUNCE_TITLE_LINES_H
#define POUNCE_TITLE_LINES_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "df/Config.h"
#include "df/platform/KeySource.h"
#include "options/OptionsScreen.h"

class TitleLines : public df::KeySource {
 public:
  TitleLines(std::unique_ptr<df::KeySource> person, std::string record_path);
  ~TitleLines() override;

  int open(const df::Config& config, std::string& error) override;
  void poll(std::vector<df::KeyInput>& out, bool& close_requested) override;
  void close() override;

  // Puts a TitleLines in front of the running engine's key source and its line over the
  // screen; nullptr when the engine has no key source. The engine owns it.
  static TitleLines* install(const std::string& record_path);
  // O on the title opens the options screen; leaving it applies the changes to this run and
  // writes them into `settings_path` (the settings file the game read); `defaults` are the
  // program's own, for the values the file leaves out.
  void enableOptions(const std::string& settings_path, const df::Config& defaults);
  bool optionsOpen() const;
  // Called with the settings file's path after the options screen wrote it (the page keeps a
  // copy in the browser's storage).
  std::function<void(const std::string&)> on_saved;
  // Shown on the title under its picture, cut to the grid's width (empty: nothing).
  void setWarning(const std::string& warning);
  // The recording R asked for; empty when the session ended otherwise.
  const std::string& requested() const;

 private:
  // The title is up, with no demo or match on.
  static bool titleShowing();
  void drawLines();

  std::unique_ptr<df::KeySource> m_person;
  std::string m_record_path;
  std::string m_offered;  // looked up each time the title comes back
  bool m_was_showing = false;
  void leaveOptions();

  std::string m_requested;
  std::string m_warning;
  std::string m_settings_path;
  df::Config m_defaults;
  bool m_options_enabled = false;
  bool m_demo_was_enabled = false;
  std::unique_ptr<OptionsScreen> m_options;  // while the screen is open
};

#endif
