// The online session: wait for the other player, start the engine with the host's seed and the
// shared settings, then a frame every frame time on the front end's clock with the link serviced
// while the frame time runs out, and one account of how it ended for every program.
#include "net/OnlineRunner.h"

#include <algorithm>
#include <map>
#include <utility>

#include "df/CellGrid.h"
#include "df/DisplayManager.h"
#include "df/FrameDeadline.h"
#include "df/GameManager.h"
#include "df/LogManager.h"
#include "df/Object.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/StopRequest.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"
#include "flow/PauseControl.h"
#include "net/MatchSettings.h"
#include "net/OnlineMatch.h"
#include "net/RollbackAudio.h"
#include "net/SessionText.h"
#include "flow/SavedTypes.h"

namespace {

// The wait for the other player is serviced in slices of this long, so a stop is seen soon.
const int CONNECT_SLICE_MS = 20;
// A frame that takes this long to run risks the other player's patience (PeerLink::TIMEOUT_MS).
const long SLOW_FRAME_MS = 1000;
// The other player silent this long is shown on the screen (a frame or two late is not).
const std::int64_t SILENCE_SHOWN_MS = 1000;

bool titleShown() {
  df::ObjectList titles = df::WorldManager::getInstance().objectsOfType("GameStart");
  df::ObjectListIterator it(&titles);
  return !it.isDone() && it.currentObject()->isActive();
}

// Esc pressed in a frame, held from it or tapped within it.
bool pausePressed(const PlayerInput& before, const PlayerInput& now) {
  const std::uint16_t bit = 1u << BUTTON_PAUSE;
  return ((now.held & bit) != 0 && (before.held & bit) == 0) || (now.taps & bit) != 0;
}

std::string seconds(std::int64_t us) {
  const std::int64_t tenths = (us + 50000) / 100000;
  return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "." + std::to_string(tenths % 10) : "") + " s";
}

}  // namespace

// What one match holds while it plays: the rollback session and the match over it, and what
// the screen's lines and the end need to know of the frames gone by.
struct OnlineRunner::Playing {
  Playing(bool host, int input_delay, RollbackAudio* p_audio, df::Clock& front_clock, df::KeySource& front_keys,
          PeerLink& peer_link, int frame_time_ms)
      : session(host ? 1 : 2, input_delay, p_audio),
        clock(front_clock),
        keys(front_keys),
        frame_ms(frame_time_ms),
        who(host ? "player one (cyan)" : "player two (red)"),
        link(peer_link) {}

  // The match itself, made once the session has started.
  void startMatch() { p_match = std::make_unique<OnlineMatch>(session, link, clock, frame_ms); }

  RollbackSession session;
  df::Clock& clock;
  df::KeySource& keys;
  int frame_ms;
  std::string who;
  std::unique_ptr<OnlineMatch> p_match;
  // A session that ended in the game (F3 on the title) ends at that frame on both sides: the
  // frame is known once confirmed, from whether the game was over after it as last run.
  long last_frame = LONG_MAX;
  std::map<long, bool> over_after;
  long remote_pause_at = 0;  // the other player's last Esc, by the frame it acts at
  // Who pressed Esc (or lost the focus) last, by the frame it acts at: the pause box says who
  // paused. The local player's are known when sampled, the other player's once confirmed.
  long local_pause_at = 0;
  bool show_status = false;
  bool on_title = true;  // as last shown
  std::size_t last_line_length = 0;
  LocalKeys default_keys;
  std::vector<df::KeyInput> pending;
  // This player's own F3 on the title, which ends the session; an F3 in a match only knocks
  // out both cats, so the other player may still be the one who leaves.
  bool quit_here = false;
  bool window_closed = false;
  std::int64_t started_at = 0;
  df::FrameDeadline deadline;
  std::int64_t frame_us = 0;
  PeerLink& link;
};

OnlineRunner::OnlineRunner(PeerLink& link, df::Clock& wait_clock, Settings settings)
    : m_link(link), m_wait_clock(wait_clock), m_settings(std::move(settings)) {}

OnlineRunner::~OnlineRunner() = default;
OnlineRunner::OnlineRunner(OnlineRunner&&) noexcept = default;

void OnlineRunner::tell(const std::string& line) const {
  if (say) say(line);
}

void OnlineRunner::tellAtEnd(const std::string& line) const {
  if (note) note(line);
}

void OnlineRunner::over(int status) {
  m_status = status;
  m_phase = Phase::OVER;
}

int OnlineRunner::run(df::Config config) {
  // Ctrl+C, a kill or a closed terminal while waiting or playing ends the session here, so the
  // other player is told at once, before the terminal is given back.
  df::StopRequest::arm();
  begin(std::move(config));
  for (;;) {
    const std::int64_t slice_end = m_wait_clock.now() + CONNECT_SLICE_MS * 1000;
    if (!waitSlice(CONNECT_SLICE_MS)) break;
    m_wait_clock.sleepUntil(slice_end);
  }
  while (m_phase == Phase::PLAYING && stillPlaying()) {
    playFrame();
    Playing& p = *m_p_playing;
    // The link is serviced while the frame time runs out, in slices, so keys arriving are
    // acknowledged at once; a bounded number of them, since a headless clock never moves by
    // itself. The clock's own sleep takes the rest.
    for (std::int64_t slices = (p.deadline.next() - p.clock.now()) / 1000; slices > 0; --slices) {
      const std::int64_t left_ms = (p.deadline.next() - p.clock.now()) / 1000;
      if (left_ms <= 1) break;
      m_link.service(static_cast<int>(std::min<std::int64_t>(5, left_ms)));
    }
    p.clock.sleepUntil(p.deadline.next());
  }
  if (m_phase == Phase::PLAYING) endPlaying();
  df::StopRequest::disarm();
  if (df::StopRequest::taken() != 0) {
    df::LogManager::getInstance().writeLog("OnlineRunner: stopped by signal %d", df::StopRequest::taken());
  }
  return m_status;
}

void OnlineRunner::begin(df::Config config) {
  m_config = std::move(config);
  m_wait_start = m_wait_clock.now();
  m_last_state = m_link.state();
  m_phase = Phase::WAITING;
}

bool OnlineRunner::step() {
  if (m_phase == Phase::WAITING) {
    if (waitSlice(0)) return true;
  }
  if (m_phase != Phase::PLAYING) return false;
  Playing& p = *m_p_playing;
  m_link.service(0);
  // The frames due by the clock, as many as the deadline lets a late loop catch up.
  for (int run = 0; run <= df::FrameDeadline::MAX_FRAMES_BEHIND && stillPlaying(); ++run) {
    if (p.clock.now() < p.deadline.next()) break;
    playFrame();
  }
  if (stillPlaying()) return true;
  endPlaying();
  return false;
}

int OnlineRunner::finish() {
  if (m_phase == Phase::WAITING) {
    m_link.close(CLOSE_LEFT, 200);
    tellAtEnd("stopped while waiting for the other player");
    over(ONLINE_NO_CONNECTION);
  } else if (m_phase == Phase::PLAYING) {
    m_p_playing->window_closed = true;  // left as a closed window leaves
    endPlaying();
  }
  return m_status;
}

bool OnlineRunner::waitSlice(int service_ms) {
  const LinkState now = m_link.state();
  if (now == LinkState::CONNECTED || now == LinkState::CLOSED) {
    endWait();
    return false;
  }
  if (df::StopRequest::taken() != 0) {
    m_link.close(CLOSE_LEFT, 200);
    tellAtEnd("stopped while waiting for the other player");
    over(ONLINE_NO_CONNECTION);
    return false;
  }
  const std::int64_t limit = static_cast<std::int64_t>(m_settings.connect_limit_ms) * 1000;
  if (limit > 0 && m_wait_clock.now() - m_wait_start >= limit) {
    endWait();
    return false;
  }
  m_last_state = now;
  m_link.service(service_ms);
  if (waiting) waiting();
  return true;
}

void OnlineRunner::endWait() {
  if (m_link.state() == LinkState::CONNECTED) {
    startPlaying();
    return;
  }
  const std::string tried = seconds(m_wait_clock.now() - m_wait_start);
  std::string why = m_link.closeText();
  if (m_settings.host) {
    if (why.empty()) why = "no guest came in " + tried;
  } else if (m_last_state == LinkState::WAITING && m_link.closeCode() == CLOSE_LOST) {
    // Nothing ever answered (a refusal has a code of its own): the likely causes, since the
    // player cannot see the other machine.
    tellAtEnd("cannot reach the " + m_settings.peer_kind + " " + m_settings.peer + " (tried for " + tried + ")");
    why = "is the " + m_settings.peer_kind + " running, and can its " + m_settings.port_kind +
          " port be reached from here?";
  } else if (why.empty()) {
    why = "the " + m_settings.peer_kind + " " + m_settings.peer + " did not answer in " + tried;
  }
  tellAtEnd(why);
  m_link.close(CLOSE_REFUSED, 200);
  over(ONLINE_NO_CONNECTION);
}

void OnlineRunner::startPlaying() {
  df::Config& config = m_config;
  const bool host = m_settings.host;
  tell(std::string("connected; you play ") + (host ? "player one (cyan)" : "player two (red)") +
       " with either key set.");
  if (connected) connected(m_link.seed());
  m_link.sessionStarted(sessionText(m_link.seed(), m_settings.session_header));

  config.has_random_seed = true;
  config.random_seed = m_link.seed();
  config.record_file.clear();  // the session feeds the keys; the confirmed ones are kept by the hook
  // Both games read the merged keys the same way: the default keys on the default grid,
  // whatever either player's configuration says (the local keys were read before this).
  shareMatchSettings(config);

  std::string error;
  df::FrontEnd front_end = open_front_end ? open_front_end(config, error) : df::FrontEnd{};
  if (!front_end.screen || !front_end.keys || !front_end.clock) {
    tellAtEnd(error.empty() ? "no front end to play on" : error);
    m_link.close(CLOSE_LEFT, 200);
    if (finished) finished();
    over(ONLINE_NOT_STARTED);
    return;
  }
  RollbackAudio* p_audio = RollbackAudio::wrap(front_end);
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, std::move(front_end), &reason) != 0) {
    game.shutDown();
    tellAtEnd("the engine did not start: " + reason);
    m_link.close(CLOSE_LEFT, 200);
    if (finished) finished();
    over(ONLINE_NOT_STARTED);
    return;
  }
  df::LogManager& log = df::LogManager::getInstance();
  if (started) started();
  // Both games number their objects alike, even in a second session of this program (a host
  // waiting for a new guest) against a fresh one.
  df::WorldManager::getInstance().restartIds();
  if (build_world) build_world();
  declareSavedTypes();

  const int frame_ms = config.frame_time > 0 ? config.frame_time : m_settings.frame_ms;
  m_p_playing = std::make_unique<Playing>(host, m_settings.input_delay, p_audio, *game.getFrontEnd().clock,
                                          *game.getFrontEnd().keys, m_link, frame_ms);
  Playing& p = *m_p_playing;
  if (p.session.start() != 0) {
    game.shutDown();
    tellAtEnd("the game cannot be saved for online play; see " + log.getFile());
    m_link.close(CLOSE_LEFT, 200);
    if (finished) finished();
    m_p_playing.reset();
    over(ONLINE_NOT_STARTED);
    return;
  }
  p.startMatch();
  RollbackSession& session = p.session;
  OnlineMatch& match = *p.p_match;

  p.last_frame = m_settings.frames;
  session.describe_frame = [this, &p, &game](long frame, const std::vector<AudioNote>& audio) {
    p.over_after[frame] = game.getGameOver();
    return describe ? describe(frame, audio) : std::string();
  };
  match.on_confirmed = [this, &p](const ConfirmedFrame& frame) {
    if (p.over_after[frame.frame] && frame.frame < p.last_frame) p.last_frame = frame.frame;
    if (pausePressed(p.session.remoteInput(frame.frame - 1), p.session.remoteInput(frame.frame))) {
      p.remote_pause_at = frame.frame;
    }
    p.over_after.erase(p.over_after.begin(), p.over_after.upper_bound(frame.frame));
    const PlayerInput mine = p.session.localInput(frame.frame);
    const PlayerInput theirs = p.session.remoteInput(frame.frame);
    m_link.confirmedFrame(frame.frame, m_settings.host ? FramePair{mine, theirs} : FramePair{theirs, mine});
    if (confirmed) confirmed(frame);
  };

  // The bottom line over the game: the other player's silence as soon as it is noticeable,
  // else in a match F4's figures of the link, on the title who is connected and the round trip.
  auto watching = [this]() -> std::string {
    const int n = m_link.watchers();
    return n > 0 ? ", " + std::to_string(n) + " watching" : std::string();
  };
  auto bottomLine = [this, &p, watching]() -> std::string {
    const std::int64_t silent = p.p_match->silenceMs();
    if (silent >= SILENCE_SHOWN_MS && m_link.state() == LinkState::CONNECTED) {
      const std::int64_t left = std::max<std::int64_t>(0, (PeerLink::TIMEOUT_MS - silent + 999) / 1000);
      return "waiting for the other player... " + std::to_string(left) + " s";
    }
    if (p.on_title && !m_link.pathText().empty()) {
      // Through a room: direct or relayed, in as few words (the line fits 80 columns).
      return "Online as " + p.who + ", " + m_link.pathText() + ": connected, round trip " +
             std::to_string(m_link.roundTripMs()) + " ms" + watching();
    }
    if (p.on_title) {
      return "Online as " + p.who + ": the other player is connected, round trip " +
             std::to_string(m_link.roundTripMs()) + " ms";
    }
    return p.show_status ? p.p_match->statusLine() + watching() : std::string();
  };
  session.before_show = [&p, &game, bottomLine]() {
    df::DisplayManager& display = df::DisplayManager::getInstance();
    p.on_title = titleShown();
    const df::Box view = df::WorldManager::getInstance().getView();
    const float middle = view.getCorner().getX() + view.getHorizontal() / 2;
    if (p.on_title) GameStart::coverComputerOffer();
    if (game.isPaused() && !df::WorldManager::getInstance().objectsOfType("PauseBox").isEmpty()) {
      const bool by_me = p.local_pause_at > p.remote_pause_at;
      display.drawString(df::Vector(middle, view.getCorner().getY() + view.getVertical() / 2),
                         by_me ? "paused by you" : "paused by the other player", df::CENTER_JUSTIFIED, df::WHITE);
    }
    const std::string line = bottomLine();
    p.last_line_length = line.size();
    if (line.empty()) return;
    display.drawString(df::Vector(middle, view.getCorner().getY() + view.getVertical() - 1), line,
                       df::CENTER_JUSTIFIED, df::YELLOW);
  };
  // While no frame can run, the last one shown is shown again with the bottom line brought up
  // to date (the frame itself is not drawn again: drawing moves animations on).
  m_show_stalled = [&p, &game, bottomLine]() {
    std::string line = bottomLine();
    if (line.empty()) return;
    if (line.size() < p.last_line_length) {  // covers what is left of a longer line
      const std::size_t pad = p.last_line_length - line.size();
      line = std::string(pad / 2, ' ') + line + std::string(pad - pad / 2, ' ');
    }
    df::CellGrid grid = df::DisplayManager::getInstance().getShownGrid();
    const int width = grid.getWidth();
    const int length = std::min(static_cast<int>(line.size()), width);
    grid.setRun((width - length) / 2, grid.getHeight() - 1, line.c_str(), length, df::YELLOW);
    game.getFrontEnd().screen->present(grid);
  };

  p.started_at = p.clock.now();
  p.deadline.start(p.started_at);
  p.frame_us = static_cast<std::int64_t>(frame_ms) * 1000;
  m_phase = Phase::PLAYING;
}

bool OnlineRunner::stillPlaying() const {
  const Playing& p = *m_p_playing;
  return p.p_match->end() == MatchEnd::NONE && !p.window_closed && df::StopRequest::taken() == 0;
}

void OnlineRunner::playFrame() {
  Playing& p = *m_p_playing;
  RollbackSession& session = p.session;
  OnlineMatch& match = *p.p_match;
  df::GameManager& game = df::GameManager::getInstance();
  std::vector<df::KeyInput> polled;
  p.keys.poll(polled, p.window_closed);
  for (const df::KeyInput& k : polled) {
    if (k.key == df::Keyboard::F4) {
      if (k.action == df::KEY_PRESSED) p.show_status = !p.show_status;
    } else if (k.key == df::Keyboard::FOCUSLOST) {
      // As offline, switching away pauses a running match; online the pause is both
      // players', so it goes as this player's Esc.
      if (k.action == df::KEY_PRESSED && pause_control::matchRunning() && !game.isPaused()) {
        p.pending.push_back({df::Keyboard::ESCAPE, df::KEY_PRESSED});
        p.pending.push_back({df::Keyboard::ESCAPE, df::KEY_RELEASED});
      }
    } else {
      p.pending.push_back(k);
    }
  }
  auto sample = [this, &p, &session]() {
    const PlayerInput input = local_input ? local_input(p.pending) : p.default_keys.sample(p.pending);
    p.pending.clear();
    if (((input.held | input.taps) & (1u << BUTTON_QUIT)) && p.on_title) p.quit_here = true;
    const long frame = session.localFrame() + 1;
    if (pausePressed(session.localInput(frame - 1), input)) p.local_pause_at = frame;
    return input;
  };
  if (each_tick) each_tick();
  const std::int64_t tick_start = p.clock.now();
  const bool ran = match.tick(sample, p.last_frame);
  if (!ran && match.end() == MatchEnd::NONE) m_show_stalled();
  const long tick_ms = static_cast<long>((p.clock.now() - tick_start) / 1000);
  if (tick_ms > SLOW_FRAME_MS) {
    df::LogManager::getInstance().writeLog("OnlineRunner: frame %ld took %ld ms to run", session.frame(), tick_ms);
  }
  p.deadline.advance(p.frame_us + match.slowdownUs(), p.frame_us, p.clock.now());
}

void OnlineRunner::endPlaying() {
  Playing& p = *m_p_playing;
  RollbackSession& session = p.session;
  OnlineMatch& match = *p.p_match;
  df::GameManager& game = df::GameManager::getInstance();
  df::LogManager& log = df::LogManager::getInstance();
  int status = ONLINE_DONE;
  const std::string at_frame = " at frame " + std::to_string(session.confirmedFrame());
  switch (match.end()) {
    case MatchEnd::DONE:
      m_link.close(CLOSE_DONE, 1000);
      if (p.last_frame < m_settings.frames && !p.quit_here) tellAtEnd("the other player left" + at_frame);
      break;
    case MatchEnd::NONE:  // the window was closed, or the program was told to stop
      m_link.close(CLOSE_LEFT, 500);
      if (df::StopRequest::taken() != 0) tellAtEnd("stopped; the other player was told");
      break;
    case MatchEnd::PEER_LEFT:
      tellAtEnd(match.endText() + at_frame);
      // Leaving is how a session of no set length ends; one asked for frames did not get them.
      if (m_settings.frames != LONG_MAX) status = ONLINE_PEER_GONE;
      break;
    case MatchEnd::DESYNC:
      tellAtEnd(match.endText());
      status = ONLINE_DESYNC;
      break;
    case MatchEnd::LOST:
      tellAtEnd(match.endText() + at_frame);
      m_link.close(CLOSE_LEFT, 200);
      status = ONLINE_PEER_GONE;
      break;
  }
  // Written once the session has stopped holding lines back, so it is kept however the match
  // ended: the match's wall time against its frames' own time, and what the link went through.
  session.stop();
  const SessionStats& stats = session.stats();
  log.writeLog(
      "OnlineRunner: online match ended at frame %ld after %ld ms (%ld ms of frames): %ld rollbacks (%ld frames, at "
      "most %d), %ld frames waited, %ld packets dropped, %ld inputs refused, round trip %u ms, link closed: %s",
      session.confirmedFrame(), static_cast<long>((p.clock.now() - p.started_at) / 1000),
      session.confirmedFrame() * p.frame_ms, stats.rollbacks, stats.frames_rolled_back, stats.max_rollback,
      stats.frames_waited, m_link.dropped(), match.rejectedInputs(), m_link.roundTripMs(), m_link.closeText().c_str());
  game.shutDown();
  if (finished) finished();
  m_show_stalled = nullptr;
  m_p_playing.reset();
  over(status);
}
