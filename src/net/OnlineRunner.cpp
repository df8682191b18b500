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

// The title offers F2 for a match against the computer, which online has no seat to take: the
// offer is covered where the title drew it.
void hideComputerKey(const df::Box& view) {
  static const std::string OFFER = "F2  vs computer";
  df::DisplayManager& display = df::DisplayManager::getInstance();
  const df::CellGrid& grid = display.getGrid();
  for (int y = 0; y < grid.getHeight(); ++y) {
    const std::string::size_type x = grid.rowText(y).find(OFFER);
    if (x == std::string::npos) continue;
    display.drawString(df::Vector(view.getCorner().getX() + static_cast<float>(x), view.getCorner().getY() + static_cast<float>(y)),
                       std::string(OFFER.size(), ' '), df::LEFT_JUSTIFIED, df::WHITE);
    return;
  }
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

OnlineRunner::OnlineRunner(PeerLink& link, df::Clock& wait_clock, Settings settings)
    : m_link(link), m_wait_clock(wait_clock), m_settings(std::move(settings)) {}

void OnlineRunner::tell(const std::string& line) const {
  if (say) say(line);
}

void OnlineRunner::tellAtEnd(const std::string& line) const {
  if (note) note(line);
}

bool OnlineRunner::connect() {
  const std::int64_t start = m_wait_clock.now();
  const std::int64_t limit = static_cast<std::int64_t>(m_settings.connect_limit_ms) * 1000;
  LinkState last = m_link.state();
  while (m_link.state() != LinkState::CONNECTED && m_link.state() != LinkState::CLOSED) {
    if (df::StopRequest::taken() != 0) {
      m_link.close(CLOSE_LEFT, 200);
      tellAtEnd("stopped while waiting for the other player");
      return false;
    }
    if (limit > 0 && m_wait_clock.now() - start >= limit) break;
    last = m_link.state();
    const std::int64_t slice_end = m_wait_clock.now() + CONNECT_SLICE_MS * 1000;
    m_link.service(CONNECT_SLICE_MS);
    if (waiting) waiting();
    m_wait_clock.sleepUntil(slice_end);
  }
  if (m_link.state() == LinkState::CONNECTED) return true;

  const std::string tried = seconds(m_wait_clock.now() - start);
  std::string why = m_link.closeText();
  if (m_settings.host) {
    if (why.empty()) why = "no guest came in " + tried;
  } else if (last == LinkState::WAITING && m_link.closeCode() == CLOSE_LOST) {
    // Nothing ever answered (a refusal has a code of its own): the likely causes, since the
    // player cannot see the other machine.
    tellAtEnd("cannot reach the " + m_settings.peer_kind + " " + m_settings.peer + " (tried for " + tried + ")");
    why = "is the " + m_settings.peer_kind + " running, and can its UDP port be reached from here?";
  } else if (why.empty()) {
    why = "the " + m_settings.peer_kind + " " + m_settings.peer + " did not answer in " + tried;
  }
  tellAtEnd(why);
  m_link.close(CLOSE_REFUSED, 200);
  return false;
}

int OnlineRunner::run(df::Config config) {
  // Ctrl+C, a kill or a closed terminal while waiting or playing ends the session here, so the
  // other player is told at once, before the terminal is given back.
  df::StopRequest::arm();
  const int status = play(std::move(config));
  df::StopRequest::disarm();
  if (df::StopRequest::taken() != 0) {
    df::LogManager::getInstance().writeLog("OnlineRunner: stopped by signal %d", df::StopRequest::taken());
  }
  return status;
}

int OnlineRunner::play(df::Config config) {
  if (!connect()) return ONLINE_NO_CONNECTION;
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
    return ONLINE_NOT_STARTED;
  }
  RollbackAudio* p_audio = RollbackAudio::wrap(front_end);
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, std::move(front_end), &reason) != 0) {
    game.shutDown();
    tellAtEnd("the engine did not start: " + reason);
    m_link.close(CLOSE_LEFT, 200);
    if (finished) finished();
    return ONLINE_NOT_STARTED;
  }
  df::LogManager& log = df::LogManager::getInstance();
  if (started) started();
  // Both games number their objects alike, even in a second session of this program (a host
  // waiting for a new guest) against a fresh one.
  df::WorldManager::getInstance().restartIds();
  if (build_world) build_world();
  declareSavedTypes();

  RollbackSession session(host ? 1 : 2, m_settings.input_delay, p_audio);
  if (session.start() != 0) {
    game.shutDown();
    tellAtEnd("the game cannot be saved for online play; see " + log.getFile());
    m_link.close(CLOSE_LEFT, 200);
    if (finished) finished();
    return ONLINE_NOT_STARTED;
  }
  const int frame_ms = config.frame_time > 0 ? config.frame_time : m_settings.frame_ms;
  df::Clock& clock = *game.getFrontEnd().clock;
  df::KeySource& keys = *game.getFrontEnd().keys;
  OnlineMatch match(session, m_link, clock, frame_ms);

  // A session that ended in the game (F3 on the title) ends at that frame on both sides: the
  // frame is known once confirmed, from whether the game was over after it as last run.
  long last_frame = m_settings.frames;
  std::map<long, bool> over_after;
  session.describe_frame = [&](long frame, const std::vector<AudioNote>& audio) {
    over_after[frame] = game.getGameOver();
    return describe ? describe(frame, audio) : std::string();
  };
  long remote_pause_at = 0;  // the other player's last Esc, by the frame it acts at
  match.on_confirmed = [&](const ConfirmedFrame& frame) {
    if (over_after[frame.frame] && frame.frame < last_frame) last_frame = frame.frame;
    if (pausePressed(session.remoteInput(frame.frame - 1), session.remoteInput(frame.frame))) {
      remote_pause_at = frame.frame;
    }
    over_after.erase(over_after.begin(), over_after.upper_bound(frame.frame));
    const PlayerInput mine = session.localInput(frame.frame);
    const PlayerInput theirs = session.remoteInput(frame.frame);
    m_link.confirmedFrame(frame.frame, host ? FramePair{mine, theirs} : FramePair{theirs, mine});
    if (confirmed) confirmed(frame);
  };

  // The bottom line over the game: the other player's silence as soon as it is noticeable,
  // else in a match F4's figures of the link, on the title who is connected and the round trip.
  bool show_status = false;
  bool on_title = true;  // as last shown
  const std::string who = host ? "player one (cyan)" : "player two (red)";
  auto watching = [&]() -> std::string {
    const int n = m_link.watchers();
    return n > 0 ? ", " + std::to_string(n) + " watching" : std::string();
  };
  auto bottomLine = [&]() -> std::string {
    const std::int64_t silent = match.silenceMs();
    if (silent >= SILENCE_SHOWN_MS && m_link.state() == LinkState::CONNECTED) {
      const std::int64_t left = std::max<std::int64_t>(0, (PeerLink::TIMEOUT_MS - silent + 999) / 1000);
      return "waiting for the other player... " + std::to_string(left) + " s";
    }
    if (on_title && !m_link.pathText().empty()) {
      // Through a room: direct or relayed, in as few words (the line fits 80 columns).
      return "Online as " + who + ", " + m_link.pathText() + ": connected, round trip " +
             std::to_string(m_link.roundTripMs()) + " ms" + watching();
    }
    if (on_title) {
      return "Online as " + who + ": the other player is connected, round trip " +
             std::to_string(m_link.roundTripMs()) + " ms";
    }
    return show_status ? match.statusLine() + watching() : std::string();
  };
  // Who pressed Esc (or lost the focus) last, by the frame it acts at: the pause box says who
  // paused. The local player's are known when sampled, the other player's once confirmed.
  long local_pause_at = 0;
  std::size_t last_line_length = 0;
  df::DisplayManager& display = df::DisplayManager::getInstance();
  session.before_show = [&]() {
    on_title = titleShown();
    const df::Box view = df::WorldManager::getInstance().getView();
    const float middle = view.getCorner().getX() + view.getHorizontal() / 2;
    if (on_title) hideComputerKey(view);
    if (game.isPaused() && !df::WorldManager::getInstance().objectsOfType("PauseBox").isEmpty()) {
      const bool by_me = local_pause_at > remote_pause_at;
      display.drawString(df::Vector(middle, view.getCorner().getY() + view.getVertical() / 2),
                         by_me ? "paused by you" : "paused by the other player", df::CENTER_JUSTIFIED, df::WHITE);
    }
    const std::string line = bottomLine();
    last_line_length = line.size();
    if (line.empty()) return;
    display.drawString(df::Vector(middle, view.getCorner().getY() + view.getVertical() - 1), line,
                       df::CENTER_JUSTIFIED, df::YELLOW);
  };
  // While no frame can run, the last one shown is shown again with the bottom line brought up
  // to date (the frame itself is not drawn again: drawing moves animations on).
  auto showStalled = [&]() {
    std::string line = bottomLine();
    if (line.empty()) return;
    if (line.size() < last_line_length) {  // covers what is left of a longer line
      const std::size_t pad = last_line_length - line.size();
      line = std::string(pad / 2, ' ') + line + std::string(pad - pad / 2, ' ');
    }
    df::CellGrid grid = display.getShownGrid();
    const int width = grid.getWidth();
    const int length = std::min(static_cast<int>(line.size()), width);
    grid.setRun((width - length) / 2, grid.getHeight() - 1, line.c_str(), length, df::YELLOW);
    game.getFrontEnd().screen->present(grid);
  };

  LocalKeys default_keys;
  std::vector<df::KeyInput> pending;
  // This player's own F3 on the title, which ends the session; an F3 in a match only knocks
  // out both cats, so the other player may still be the one who leaves.
  bool quit_here = false;
  auto sample = [&]() {
    const PlayerInput input = local_input ? local_input(pending) : default_keys.sample(pending);
    pending.clear();
    if (((input.held | input.taps) & (1u << BUTTON_QUIT)) && on_title) quit_here = true;
    const long frame = session.localFrame() + 1;
    if (pausePressed(session.localInput(frame - 1), input)) local_pause_at = frame;
    return input;
  };

  bool window_closed = false;
  const std::int64_t started_at = clock.now();
  df::FrameDeadline deadline;
  deadline.start(started_at);
  const std::int64_t frame_us = static_cast<std::int64_t>(frame_ms) * 1000;
  while (match.end() == MatchEnd::NONE && !window_closed && df::StopRequest::taken() == 0) {
    std::vector<df::KeyInput> polled;
    keys.poll(polled, window_closed);
    for (const df::KeyInput& k : polled) {
      if (k.key == df::Keyboard::F4) {
        if (k.action == df::KEY_PRESSED) show_status = !show_status;
      } else if (k.key == df::Keyboard::FOCUSLOST) {
        // As offline, switching away pauses a running match; online the pause is both
        // players', so it goes as this player's Esc.
        if (k.action == df::KEY_PRESSED && pause_control::matchRunning() && !game.isPaused()) {
          pending.push_back({df::Keyboard::ESCAPE, df::KEY_PRESSED});
          pending.push_back({df::Keyboard::ESCAPE, df::KEY_RELEASED});
        }
      } else {
        pending.push_back(k);
      }
    }
    if (each_tick) each_tick();
    const std::int64_t tick_start = clock.now();
    const bool ran = match.tick(sample, last_frame);
    if (!ran && match.end() == MatchEnd::NONE) showStalled();
    const long tick_ms = static_cast<long>((clock.now() - tick_start) / 1000);
    if (tick_ms > SLOW_FRAME_MS) {
      log.writeLog("OnlineRunner: frame %ld took %ld ms to run", session.frame(), tick_ms);
    }
    deadline.advance(frame_us + match.slowdownUs(), frame_us, clock.now());
    // The link is serviced while the frame time runs out, in slices, so keys arriving are
    // acknowledged at once; a bounded number of them, since a headless clock never moves by
    // itself. The clock's own sleep takes the rest.
    for (std::int64_t slices = (deadline.next() - clock.now()) / 1000; slices > 0; --slices) {
      const std::int64_t left_ms = (deadline.next() - clock.now()) / 1000;
      if (left_ms <= 1) break;
      m_link.service(static_cast<int>(std::min<std::int64_t>(5, left_ms)));
    }
    clock.sleepUntil(deadline.next());
  }

  int status = ONLINE_DONE;
  const std::string at_frame = " at frame " + std::to_string(session.confirmedFrame());
  switch (match.end()) {
    case MatchEnd::DONE:
      m_link.close(CLOSE_DONE, 1000);
      if (last_frame < m_settings.frames && !quit_here) tellAtEnd("the other player left" + at_frame);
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
      session.confirmedFrame(), static_cast<long>((clock.now() - started_at) / 1000),
      session.confirmedFrame() * frame_ms, stats.rollbacks, stats.frames_rolled_back, stats.max_rollback,
      stats.frames_waited, m_link.dropped(), match.rejectedInputs(), m_link.roundTripMs(), m_link.closeText().c_str());
  game.shutDown();
  if (finished) finished();
  return status;
}
