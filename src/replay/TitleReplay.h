// The title's offer to watch the last match: "R  watch the last match" under the title picture
// when a recording with a match exists, and R there ending the session to watch it.
#ifndef POUNCE_TITLE_REPLAY_H
#define POUNCE_TITLE_REPLAY_H

#include <memory>
#include <string>
#include <vector>

#include "df/platform/KeySource.h"

class TitleReplay : public df::KeySource {
 public:
  TitleReplay(std::unique_ptr<df::KeySource> person, std::string record_path);
  ~TitleReplay() override;

  int open(const df::Config& config, std::string& error) override;
  void poll(std::vector<df::KeyInput>& out, bool& close_requested) override;
  void close() override;

  // Puts a TitleReplay in front of the running engine's key source and its line over the
  // screen; nullptr when the engine has no key source. The engine owns it.
  static TitleReplay* install(const std::string& record_path);
  // The recording R asked for; empty when the session ended otherwise.
  const std::string& requested() const;

 private:
  // The title is up, with no demo or match on.
  static bool titleShowing();
  void drawOffer();

  std::unique_ptr<df::KeySource> m_person;
  std::string m_record_path;
  std::string m_offered;  // looked up each time the title comes back
  bool m_was_showing = false;
  std::string m_requested;
};

#endif
