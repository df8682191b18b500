// One online session from connecting to the end, shared by every program that plays online
// (the game, pounce-sim): what differs between them (the front end, where the local keys come
// from, what is kept of each confirmed frame, where messages go) is given as hooks.
#ifndef POUNCE_ONLINE_RUNNER_H
#define POUNCE_ONLINE_RUNNER_H

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "df/Config.h"
#include "df/platform/Clock.h"
#include "df/platform/FrontEnd.h"
#include "net/PeerLink.h"
#include "net/PlayerInput.h"
#include "net/RollbackSession.h"

// How an online run ended, as both programs' exit status.
enum OnlineStatus : int {
  ONLINE_DONE = 0,           // played to its end, or the other player left a session of no set length
  ONLINE_NOT_STARTED = 1,    // the front end or the engine did not start
  ONLINE_NO_CONNECTION = 3,  // refused, unreachable, nobody came, or stopped while waiting
  ONLINE_PEER_GONE = 4,      // the connection was lost, or the other player left before the frames asked for
  ONLINE_DESYNC = 5,         // the two games disagreed
};

class OnlineRunner {
 public:
  // How long a guest tries to reach its host before giving up.
  static const int JOIN_LIMIT_MS = 10000;

  struct Settings {
    bool host = false;           // the host plays player one
    int input_delay = 1;
    long frames = LONG_MAX;      // frames to play; LONG_MAX: until a player ends the session
    int connect_limit_ms = 0;    // 0: wait for the other player until stopped
    std::string peer;            // where the other player is, for messages ("192.0.2.7:7777")
    std::string peer_kind = "host";  // what `peer` is: the host, or the server of a room
    std::string port_kind = "UDP";   // what carries the link, for the hint when nothing answers
    int frame_ms = 33;           // the frame time when the configuration gives none
    // The session's recording header (onlineRecordingHeader): a room's host gives it, with the
    // seed, to the server for the room's watchers.
    std::vector<std::string> session_header;
  };

  // The link must be started (listening or joining); `wait_clock` times the wait for the other
  // player, before there is a front end (a headless one in tests).
  OnlineRunner(PeerLink& link, df::Clock& wait_clock, Settings settings);
  ~OnlineRunner();
  OnlineRunner(OnlineRunner&&) noexcept;
  OnlineRunner& operator=(OnlineRunner&&) = delete;
  OnlineRunner(const OnlineRunner&) = delete;
  OnlineRunner& operator=(const OnlineRunner&) = delete;

  // Connects, starts the engine on the front end with the match's settings, plays, and returns
  // how it ended. `config` is this player's; the match's seed and shared settings are laid over it.
  // A SIGINT, SIGTERM or SIGHUP meanwhile ends it with a goodbye to the other player; the
  // program then ends as the signal would have, with df::StopRequest::finish().
  int run(df::Config config);

  // The same session in steps, for a loop that must never block (the page's animation frames):
  // begin() once, step() as often as the loop comes round until it returns false, then finish()
  // for how it ended. step() services the link without waiting and runs the frames that are due
  // on the front end's clock; nothing here sleeps. finish() before the end leaves the session
  // as a closed window does, with a goodbye.
  void begin(df::Config config);
  bool step();
  int finish();

  // --- hooks; all may be left empty ---
  // A line for the player now, while nothing holds the terminal (waiting, connected).
  std::function<void(const std::string&)> say;
  // A line for the player at the end (after the terminal is given back).
  std::function<void(const std::string&)> note;
  // After each slice of the wait for the other player (a host may tell who it turned away).
  std::function<void()> waiting;
  // Once connected, with the match's seed (recordings start here).
  std::function<void(std::uint32_t seed)> connected;
  // Loads the game's data and makes its world (the title screen) once the engine has started:
  // the programs' own start-up, which this layer below them does not know.
  std::function<void()> build_world;
  // Builds the front end for the match's settings; empty gives up with the reason in error.
  std::function<df::FrontEnd(const df::Config&, std::string& error)> open_front_end;
  // The engine has started on the front end.
  std::function<void()> started;
  // The local player's keys of the next new frame, from the keys polled since the last one
  // (F4 taken out). Empty: either default key set of the polled keys.
  std::function<PlayerInput(const std::vector<df::KeyInput>& polled)> local_input;
  // Describes a frame as run (pounce-sim's trace line); the description comes back confirmed.
  std::function<std::string(long frame, const std::vector<AudioNote>& audio)> describe;
  // Each confirmed frame, in order: both games agree on it.
  std::function<void(const ConfirmedFrame&)> confirmed;
  // Called every frame time before the frame, for a test that plays the other side.
  std::function<void()> each_tick;
  // After the engine has shut down, whatever the end.
  std::function<void()> finished;

 private:
  struct Playing;
  enum class Phase { IDLE, WAITING, PLAYING, OVER };

  // One slice of the wait for the other player, the link serviced up to service_ms; false
  // once the wait is over (then playing, or over).
  bool waitSlice(int service_ms);
  void endWait();
  // Starts the engine and the rollback session once connected.
  void startPlaying();
  bool stillPlaying() const;
  // One frame time: the keys polled, the match ticked, the next deadline set.
  void playFrame();
  void endPlaying();
  void over(int status);
  void tell(const std::string& line) const;
  void tellAtEnd(const std::string& line) const;

  PeerLink& m_link;
  df::Clock& m_wait_clock;
  Settings m_settings;
  Phase m_phase = Phase::IDLE;
  int m_status = ONLINE_NOT_STARTED;
  df::Config m_config;
  std::int64_t m_wait_start = 0;
  LinkState m_last_state = LinkState::IDLE;
  std::unique_ptr<Playing> m_p_playing;
  std::function<void()> m_show_stalled;  // the bottom line brought up to date on the last frame shown
};

#endif
