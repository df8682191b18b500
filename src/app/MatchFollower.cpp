// The follower's loop: each frame time the watcher's keys (only leaving counts), the link, the
// new frames handed to the replay's keys, then one viewer tick, or a stretch run unseen when far
// behind. The viewer, its keys and its audio are the replay's own.
#include "app/MatchFollower.h"

#include <algorithm>

#include "app/Startup.h"
#include "df/FrameDeadline.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/LogManager.h"
#include "df/StopRequest.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"
#include "flow/SavedTypes.h"
#include "net/OnlineRunner.h"
#include "replay/RecordingHeader.h"
#include "replay/ReplayKeys.h"
#include "replay/ReplaySettings.h"
#include "replay/ReplayViewer.h"

namespace {

// Shows a match while it is being played, by feeding the frames a WatchFeed receives into a replay
// viewer. The phase goes from WAITING (no session yet) to WATCHING (engine and viewer running) to
// OVER, or straight to OVER when the wait fails. A caller either blocks in run(), or calls begin()
// and then step() until it returns false, with finish() to leave early. Both ways share
// waitSlice() for the wait, watchFrame() for each frame and endWatching() for the teardown, and
// m_status carries the result.
const int WAIT_SLICE_MS = 20;

// Minutes and seconds of play: frame 2000 at 33 ms is 66000 ms, 66 seconds, "01:06". From 100
// minutes on the text simply grows wider.
std::string clockText(long frame, int frame_ms) {
  const long seconds = frame * frame_ms / 1000;
  const long minutes = seconds / 60;
  const std::string mm = (minutes < 10 ? "0" : "") + std::to_string(minutes);
  const std::string ss = (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
  return mm + ":" + ss;
}

}  // namespace

// What watching holds once the session has started on the engine: the recording as it grows,
// the replay's keys and viewer, and the pace of the frames shown.
struct MatchFollower::Watching {
  // Members are built in the order they are declared, so `recording` must stay ahead of `keys`,
  // and both ahead of `viewer`, whose constructors receive them.
  Watching(const Recording& session, ReplayAudio* p_audio) : recording(session), keys(recording), viewer(recording, keys, p_audio) {}

  Recording recording;
  ReplayKeys keys;
  ReplayViewer viewer;
  // This pointer and p_watcher_keys point into the game's front end, which owns both objects; they
  // are set by startWatching().
  df::Clock* p_clock = nullptr;
  df::KeySource* p_watcher_keys = nullptr;
  int frame_ms = 33;
  long handed = 0;  // frames whose keys the replay's keys hold
  // Set by the watcher's Esc or F3, or by finish(); endWatching() picks its closing message by it.
  bool left = false;
  bool window_closed = false;
  std::vector<df::KeyInput> frame_keys;
  df::FrameDeadline deadline;
  std::int64_t frame_us = 0;
};

// The wait clock paces run() only until the session starts; from then on the front end's own clock
// does.
MatchFollower::MatchFollower(WatchFeed& feed, df::Clock& wait_clock) : m_feed(feed), m_wait_clock(wait_clock) {}

// Defaulted here, where Watching is a complete type, as the unique_ptr needs to destroy it.
MatchFollower::~MatchFollower() = default;

void MatchFollower::over(int status) {
  m_status = status;
  m_phase = Phase::OVER;
}

void MatchFollower::tell(const std::string& line) const {
  if (say) say(line);
}

void MatchFollower::tellAtEnd(const std::string& line) const {
  if (note) note(line);
}

// Returns an empty string when the session can be watched, otherwise the text for the watcher.
// `out` may be filled even when the session is refused.
std::string MatchFollower::checkSession(const std::string& text, const std::string& code,
                                        const std::string& data_digest, Recording& out) {
  const std::string name = "the session of room " + code;
  std::string error;
  if (!Recording::parse(text, name, out, error)) return "cannot watch: " + error;
  if (!out.has_seed || out.version.empty() || out.data.empty()) {
    return "cannot watch: " + name + " does not say its seed, version and data";
  }
  const std::string refusal = out.refusal(gameVersion(), data_digest);
  if (!refusal.empty()) return "cannot watch " + name + ": " + refusal;
  // takeNew() appends the feed's keys from frame 1 on, so keys already in the session would be
  // mixed with them.
  if (!out.keys.empty() || !out.marks.empty()) return "cannot watch: " + name + " holds keys of its own";
  return std::string();
}

int MatchFollower::run(df::Config config, const std::string& data_folder) {
  df::StopRequest::arm();
  begin(std::move(config), data_folder);
  for (;;) {
    // A slice is 20 ms, 20000 in the clock's microseconds. Sleeping to its end keeps the loop from
    // spinning when service() returns early.
    const std::int64_t slice_end = m_wait_clock.now() + WAIT_SLICE_MS * 1000;
    // False means the wait is over, not that it failed: the phase is now WATCHING or OVER, and the
    // loop below runs only for the former.
    if (!waitSlice(WAIT_SLICE_MS)) break;
    m_wait_clock.sleepUntil(slice_end);
  }
  while (m_phase == Phase::WATCHING && stillWatching()) {
    const Turn turn = watchFrame();
    if (turn == Turn::STOP) break;
    // No sleep after a stretch run unseen: the next one follows at once until the viewer is close
    // to the newest frame.
    if (turn == Turn::CAUGHT_UP) continue;
    Watching& w = *m_p_watching;
    df::Clock& clock = *w.p_clock;
    // The link is serviced while the frame time runs out, in slices (bounded: a headless clock
    // never moves by itself).
    for (std::int64_t slices = (w.deadline.next() - clock.now()) / 1000; slices > 0; --slices) {
      const std::int64_t left_ms = (w.deadline.next() - clock.now()) / 1000;
      // The last millisecond is left to sleepUntil() below, which ends on the deadline itself.
      if (left_ms <= 1) break;
      service(static_cast<int>(std::min<std::int64_t>(5, left_ms)));
    }
    // Runs even when the frame came out late and the loop above had no slice, so a slow machine
    // still services the link.
    service(0);
    clock.sleepUntil(w.deadline.next());
  }
  if (m_phase == Phase::WATCHING) endWatching();
  df::StopRequest::disarm();
  return m_status;
}

// Only sets up the wait and does no waiting itself. Arming the stop request is left to run(), so
// it is not done for a caller who uses step().
void MatchFollower::begin(df::Config config, const std::string& data_folder) {
  m_config = std::move(config);
  m_data_folder = data_folder;
  m_told_waiting = false;
  m_last_state = m_feed.state();
  m_status = ONLINE_NO_CONNECTION;
  m_phase = Phase::WAITING;
}

bool MatchFollower::step() {
  // When the wait ends in this call and watching starts, the same call goes on to the frames; if
  // it ended in OVER, the next line returns false.
  if (m_phase == Phase::WAITING && waitSlice(0)) return true;
  if (m_phase != Phase::WATCHING) return false;
  service(0);
  // The frames due by the clock, as many as the deadline lets a late loop catch up (a stretch
  // run unseen counts as one).
  bool stop = false;
  for (int run = 0; run <= df::FrameDeadline::MAX_FRAMES_BEHIND && stillWatching(); ++run) {
    if (m_p_watching->p_clock->now() < m_p_watching->deadline.next()) break;
    if (watchFrame() == Turn::STOP) {
      stop = true;
      break;
    }
  }
  if (!stop && stillWatching()) return true;
  endWatching();
  return false;
}

// Works in each phase; once OVER it changes nothing and returns the status already set.
int MatchFollower::finish() {
  if (m_phase == Phase::WAITING) {
    m_feed.end(ONLINE_NO_CONNECTION, "stopped while waiting for the match");
    endWait();
  } else if (m_phase == Phase::WATCHING) {
    m_p_watching->left = true;  // left as the watcher's Esc leaves
    endWatching();
  }
  return m_status;
}

// True while there is still something to wait for. What service() brings in is acted on at the
// next call, whose first test sees the session or the end.
bool MatchFollower::waitSlice(int service_ms) {
  if (m_feed.state() == WatchFeed::State::ENDED || m_feed.hasSession()) {
    endWait();
    return false;
  }
  if (df::StopRequest::taken() != 0) {
    m_feed.end(ONLINE_NO_CONNECTION, "stopped while waiting for the match");
    endWait();
    return false;
  }
  service(service_ms);
  // Comparing with the state of the previous call makes this line appear once, on the change;
  // m_last_state must therefore be updated after it.
  if (m_last_state == WatchFeed::State::ASKING && m_feed.state() == WatchFeed::State::WATCHING) {
    tell("watching room " + m_feed.code() + " (" + std::to_string(m_feed.watchers()) + " watching)");
  }
  m_last_state = m_feed.state();
  if (!m_told_waiting && m_feed.state() == WatchFeed::State::WATCHING && !m_feed.hasSession()) {
    // The room waits for its second player: the match has not begun.
    m_told_waiting = true;
    tell("the match has not begun; waiting for it");
  }
  return true;
}

void MatchFollower::endWait() {
  // An ended feed wins even if a session had arrived: there is no match left to follow.
  if (!m_feed.hasSession() || m_feed.state() == WatchFeed::State::ENDED) {
    tellAtEnd(m_feed.endText());
    over(m_feed.endStatus());
    return;
  }
  Recording recording;
  const std::string refused = checkSession(m_feed.session(), m_feed.code(), dataDigestText(m_data_folder), recording);
  if (!refused.empty()) {
    m_feed.end(ONLINE_NO_CONNECTION, refused);
    tellAtEnd(refused);
    over(ONLINE_NO_CONNECTION);
    return;
  }
  startWatching(recording);
}

void MatchFollower::startWatching(const Recording& recording) {
  df::Config config = m_config;
  // Works on a copy, so the recording's settings override the watcher's for this match and
  // m_config stays as given.
  applyRecordingSettings(recording, config);
  std::string error;
  df::FrontEnd front_end = open_front_end ? open_front_end(config, error) : df::FrontEnd{};
  if (!front_end.screen || !front_end.keys || !front_end.clock) {
    tellAtEnd(error.empty() ? "no front end to watch on" : error);
    over(ONLINE_NOT_STARTED);
    return;
  }
  // Must come before startUp(), which takes the front end by move and leaves this local one empty.
  ReplayAudio* p_audio = ReplayAudio::wrap(front_end);
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, std::move(front_end), &reason) != 0) {
    game.shutDown();
    tellAtEnd("the engine did not start: " + reason);
    over(ONLINE_NOT_STARTED);
    return;
  }
  if (started) started();
  df::LogManager::getInstance().writeLog("MatchFollower: watching room %s", m_feed.code().c_str());
  // Numbered from 0 as the players' games number their objects.
  df::WorldManager::getInstance().restartIds();
  loadResources();
  GameStart* p_title = populateWorld();
  seatTitle(recording, *p_title);
  declareSavedTypes();
  m_p_watching = std::make_unique<Watching>(recording, p_audio);
  Watching& w = *m_p_watching;
  // The game now reads the recorded keys; the watcher's own are polled from the front end in
  // watchFrame(). The pointer leads into m_p_watching, so endWatching() clears it before freeing
  // that.
  df::InputManager::getInstance().setKeySource(&w.keys);
  w.viewer.on_frame = on_frame;
  m_phase = Phase::WATCHING;
  m_status = ONLINE_DONE;
  // No early return on failure: the phase is already WATCHING, so stillWatching() turns false
  // through the status and endWatching() shuts the engine down.
  if (!w.viewer.start(error)) {
    tellAtEnd("cannot watch: " + error);
    m_status = ONLINE_NOT_STARTED;
  }
  w.frame_ms = game.getFrameTime();
  w.p_clock = game.getFrontEnd().clock.get();
  w.p_watcher_keys = game.getFrontEnd().keys.get();
  // Needs frame_ms for the caption. The deadline starts only afterwards, so the time spent on
  // setting up does not count as lateness.
  takeNew();
  w.deadline.start(w.p_clock->now());
  w.frame_us = static_cast<std::int64_t>(w.frame_ms) * 1000;
}

// `handed` is a count and frames are numbered from 1, so the next one is handed + 1: with 10
// handed and 13 received, frames 11, 12 and 13 are added. A frame without keys still counts.
void MatchFollower::takeNew() {
  Watching& w = *m_p_watching;
  std::vector<RecordedKey> added;
  for (; w.handed < m_feed.frames(); ++w.handed) {
    m_feed.keysOf(w.handed + 1, w.frame_keys);
    for (const df::KeyInput& k : w.frame_keys) added.push_back({w.handed + 1, k.key, k.action});
  }
  w.keys.append(added);
  const std::string caption = "watching " + m_feed.code() + "  " + clockText(w.viewer.frame(), w.frame_ms) + "  Esc leaves";
  w.viewer.follow(w.handed, caption);
  // Comes after the last frames were handed over, so none is missing when following stops. A feed
  // that ended otherwise is dealt with in watchFrame().
  if (m_feed.state() == WatchFeed::State::ENDED && m_feed.matchOver()) w.viewer.stopFollowing();
}

// Reads m_p_watching without a check, so callers make sure of the WATCHING phase first.
bool MatchFollower::stillWatching() const {
  return m_status == ONLINE_DONE && m_p_watching->viewer.ending() == ReplayViewer::Ending::NONE;
}

MatchFollower::Turn MatchFollower::watchFrame() {
  Watching& w = *m_p_watching;
  std::vector<df::KeyInput> polled;
  w.p_watcher_keys->poll(polled, w.window_closed);
  for (const df::KeyInput& k : polled) {
    if (k.action == df::KEY_PRESSED && (k.key == df::Keyboard::ESCAPE || k.key == df::Keyboard::F3)) w.left = true;
  }
  if (w.left || w.window_closed || df::StopRequest::taken() != 0) return Turn::STOP;
  // Lost or refused on the way (not the match's own end): stop at once, saying why.
  if (m_feed.state() == WatchFeed::State::ENDED && !m_feed.matchOver()) return Turn::STOP;
  takeNew();
  const long behind = w.handed - w.viewer.frame();
  if (behind > CATCH_UP_FRAMES) {
    // Goes to the nearer of one chunk ahead and FOLLOW_LAG short of the newest frame.
    // CATCH_UP_FRAMES must not be smaller than FOLLOW_LAG, or this could seek backwards.
    w.viewer.seekTo(std::min(w.viewer.frame() + CATCH_UP_CHUNK, w.handed - FOLLOW_LAG));
    service(0);
    // Starts the pace afresh, so the time the seek took is not made up for with hurried frames.
    w.deadline.start(w.p_clock->now());
    return Turn::CAUGHT_UP;
  }
  w.viewer.tick();
  w.deadline.advance(w.frame_us, w.frame_us, w.p_clock->now());
  return Turn::TICKED;
}

void MatchFollower::endWatching() {
  Watching& w = *m_p_watching;
  int status = m_status;
  // Any other status means the viewer failed to start, and startWatching() has already told why.
  if (status == ONLINE_DONE) {
    if (w.left || w.window_closed) {
      tellAtEnd("you stopped watching room " + m_feed.code() + " at frame " + std::to_string(w.viewer.frame()));
    } else if (df::StopRequest::taken() != 0) {
      tellAtEnd("stopped watching");
    } else if (m_feed.state() == WatchFeed::State::ENDED) {
      tellAtEnd(m_feed.endText());
      status = m_feed.endStatus();
    } else {
      // The players' game ended (F3 on the title) before the server said so.
      tellAtEnd("the match is over (room " + m_feed.code() + ", " + std::to_string(w.viewer.frame()) + " frames)");
    }
  }
  // Logged before the teardown, while the viewer still exists.
  df::LogManager::getInstance().writeLog("MatchFollower: stopped at frame %ld of %ld received", w.viewer.frame(),
                                         m_feed.frames());
  // The order matters: the input manager lets go of the keys before they are destroyed, and the
  // engine shuts down last. `w` dangles after the reset and must not be used below it.
  df::InputManager::getInstance().setKeySource(nullptr);
  m_p_watching.reset();
  df::GameManager::getInstance().shutDown();
  if (finished) finished();
  over(status);
}
