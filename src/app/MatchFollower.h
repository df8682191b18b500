// Watching a room's match as it is played, shared by the game and pounce-sim: waits for the
// session, checks it as a recording is checked, starts the engine as a replay does, runs the
// frames played so far unseen at full speed, then follows the confirmed frames a few frames
// behind the players at the frame pace. The messages come through a WatchFeed, fed by
// whatever carries them (`service`); the watcher's keys never reach the match.
#ifndef POUNCE_MATCH_FOLLOWER_H
#define POUNCE_MATCH_FOLLOWER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "df/Config.h"
#include "df/platform/Clock.h"
#include "df/platform/FrontEnd.h"
#include "net/WatchFeed.h"
#include "replay/Recording.h"
#include "replay/ReplayAudio.h"

class MatchFollower {
 public:
  // More than this many frames behind the newest, the follower runs unseen to FOLLOW_LAG behind.
  static const int CATCH_UP_FRAMES = 30;
  static const int FOLLOW_LAG = 4;
  // Frames run unseen between two services of the link while catching up.
  static const int CATCH_UP_CHUNK = 600;

  // `wait_clock` times the wait for the session, before there is a front end.
  MatchFollower(WatchFeed& feed, df::Clock& wait_clock);
  ~MatchFollower();
  MatchFollower(const MatchFollower&) = delete;
  MatchFollower& operator=(const MatchFollower&) = delete;

  // Watches until the match ends, the watcher leaves (Esc, F3, the window) or the server goes
  // away; the status is the online runner's (OnlineStatus). `config` is the watcher's own;
  // the session's seed, grid and keys are laid over it; `data_folder` is checked against it.
  int run(df::Config config, const std::string& data_folder);

  // The same in steps, for a loop that must never block (the page's animation frames): begin()
  // once, step() as often as the loop comes round until it returns false, then finish() for
  // the status. Nothing here sleeps: service() is called with 0. finish() before the end leaves
  // as the watcher's Esc does.
  void begin(df::Config config, const std::string& data_folder);
  bool step();
  int finish();

  // --- hooks ---
  // Handles what has arrived for the feed, waiting up to timeout_ms (required).
  std::function<void(int timeout_ms)> service;
  // Builds the front end (required); empty gives up with the reason in error.
  std::function<df::FrontEnd(const df::Config&, std::string& error)> open_front_end;
  std::function<void(const std::string&)> say;   // a line now, while nothing holds the terminal
  std::function<void(const std::string&)> note;  // a line for the end
  std::function<void()> started;                 // the engine has started
  std::function<void()> finished;                // the engine has shut down (after started)
  // Each frame shown, with the sounds of its frame (pounce-sim's trace).
  std::function<void(long frame, const std::vector<ReplaySound>& sounds)> on_frame;

  // Why the session cannot be watched here (not a session, no version or data, another
  // version, other data), or empty with `out` filled.
  static std::string checkSession(const std::string& text, const std::string& code, const std::string& data_digest,
                                  Recording& out);

 private:
  struct Watching;
  enum class Phase { IDLE, WAITING, WATCHING, OVER };
  // What one frame time of watching did.
  enum class Turn { STOP, CAUGHT_UP, TICKED };

  // One slice of the wait for the session; false once the wait is over (watching, or over).
  bool waitSlice(int service_ms);
  void endWait();
  void startWatching(const Recording& recording);
  bool stillWatching() const;
  Turn watchFrame();
  void takeNew();
  void endWatching();
  void over(int status);
  void tell(const std::string& line) const;
  void tellAtEnd(const std::string& line) const;

  WatchFeed& m_feed;
  df::Clock& m_wait_clock;
  Phase m_phase = Phase::IDLE;
  int m_status = 0;
  df::Config m_config;
  std::string m_data_folder;
  bool m_told_waiting = false;
  WatchFeed::State m_last_state = WatchFeed::State::ASKING;
  std::unique_ptr<Watching> m_p_watching;
};

#endif
