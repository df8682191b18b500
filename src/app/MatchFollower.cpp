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

const int WAIT_SLICE_MS = 20;

std::string clockText(long frame, int frame_ms) {
  const long seconds = frame * frame_ms / 1000;
  const long minutes = seconds / 60;
  const std::string mm = (minutes < 10 ? "0" : "") + std::to_string(minutes);
  const std::string ss = (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
  return mm + ":" + ss;
}

}  // namespace

MatchFollower::MatchFollower(WatchFeed& feed, df::Clock& wait_clock) : m_feed(feed), m_wait_clock(wait_clock) {}

void MatchFollower::tell(const std::string& line) const {
  if (say) say(line);
}

void MatchFollower::tellAtEnd(const std::string& line) const {
  if (note) note(line);
}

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
  if (!out.keys.empty() || !out.marks.empty()) return "cannot watch: " + name + " holds keys of its own";
  return std::string();
}

bool MatchFollower::waitForSession() {
  bool told_waiting = false;
  WatchFeed::State last = m_feed.state();
  while (m_feed.state() != WatchFeed::State::ENDED && !m_feed.hasSession()) {
    if (df::StopRequest::taken() != 0) {
      m_feed.end(ONLINE_NO_CONNECTION, "stopped while waiting for the match");
      break;
    }
    const std::int64_t slice_end = m_wait_clock.now() + WAIT_SLICE_MS * 1000;
    service(WAIT_SLICE_MS);
    if (last == WatchFeed::State::ASKING && m_feed.state() == WatchFeed::State::WATCHING) {
      tell("watching room " + m_feed.code() + " (" + std::to_string(m_feed.watchers()) + " watching)");
    }
    last = m_feed.state();
    if (!told_waiting && m_feed.state() == WatchFeed::State::WATCHING && !m_feed.hasSession()) {
      // The room waits for its second player: the match has not begun.
      told_waiting = true;
      tell("the match has not begun; waiting for it");
    }
    m_wait_clock.sleepUntil(slice_end);
  }
  return m_feed.hasSession() && m_feed.state() != WatchFeed::State::ENDED;
}

int MatchFollower::run(df::Config config, const std::string& data_folder) {
  df::StopRequest::arm();
  int status = ONLINE_NO_CONNECTION;
  Recording recording;
  if (waitForSession()) {
    const std::string refused = checkSession(m_feed.session(), m_feed.code(), dataDigestText(data_folder), recording);
    if (refused.empty()) {
      status = watch(std::move(config), recording);
    } else {
      m_feed.end(ONLINE_NO_CONNECTION, refused);
      tellAtEnd(refused);
    }
  } else {
    tellAtEnd(m_feed.endText());
    status = m_feed.endStatus();
  }
  df::StopRequest::disarm();
  return status;
}

int MatchFollower::watch(df::Config config, const Recording& recording) {
  applyRecordingSettings(recording, config);
  std::string error;
  df::FrontEnd front_end = open_front_end ? open_front_end(config, error) : df::FrontEnd{};
  if (!front_end.screen || !front_end.keys || !front_end.clock) {
    tellAtEnd(error.empty() ? "no front end to watch on" : error);
    return ONLINE_NOT_STARTED;
  }
  ReplayAudio* p_audio = ReplayAudio::wrap(front_end);
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, std::move(front_end), &reason) != 0) {
    game.shutDown();
    tellAtEnd("the engine did not start: " + reason);
    return ONLINE_NOT_STARTED;
  }
  if (started) started();
  df::LogManager& log = df::LogManager::getInstance();
  log.writeLog("MatchFollower: watching room %s", m_feed.code().c_str());
  // Numbered from 0 as the players' games number their objects.
  df::WorldManager::getInstance().restartIds();
  loadResources();
  GameStart* p_title = populateWorld();
  seatTitle(recording, *p_title);
  declareSavedTypes();
  ReplayKeys keys(recording);
  df::InputManager::getInstance().setKeySource(&keys);

  int status = ONLINE_DONE;
  {
    ReplayViewer viewer(recording, keys, p_audio);
    viewer.on_frame = on_frame;
    if (!viewer.start(error)) {
      tellAtEnd("cannot watch: " + error);
      status = ONLINE_NOT_STARTED;
    }
    const int frame_ms = game.getFrameTime();
    df::Clock& clock = *game.getFrontEnd().clock;
    df::KeySource& watcher_keys = *game.getFrontEnd().keys;
    long handed = 0;  // frames whose keys the replay's keys hold
    bool left = false;
    bool window_closed = false;
    std::vector<df::KeyInput> frame_keys;
    auto takeNew = [&]() {
      std::vector<RecordedKey> added;
      for (; handed < m_feed.frames(); ++handed) {
        m_feed.keysOf(handed + 1, frame_keys);
        for (const df::KeyInput& k : frame_keys) added.push_back({handed + 1, k.key, k.action});
      }
      keys.append(added);
      const std::string caption = "watching " + m_feed.code() + "  " + clockText(viewer.frame(), frame_ms) + "  " +
                                  std::to_string(m_feed.watchers()) + " watching  Esc leaves";
      if (m_feed.state() == WatchFeed::State::ENDED && m_feed.matchOver()) {
        viewer.follow(handed, caption);
        viewer.stopFollowing();
      } else {
        viewer.follow(handed, caption);
      }
    };
    takeNew();
    df::FrameDeadline deadline;
    deadline.start(clock.now());
    const std::int64_t frame_us = static_cast<std::int64_t>(frame_ms) * 1000;
    while (status == ONLINE_DONE && viewer.ending() == ReplayViewer::Ending::NONE) {
      std::vector<df::KeyInput> polled;
      watcher_keys.poll(polled, window_closed);
      for (const df::KeyInput& k : polled) {
        if (k.action == df::KEY_PRESSED && (k.key == df::Keyboard::ESCAPE || k.key == df::Keyboard::F3)) left = true;
      }
      if (left || window_closed || df::StopRequest::taken() != 0) break;
      // Lost or refused on the way (not the match's own end): stop at once, saying why.
      if (m_feed.state() == WatchFeed::State::ENDED && !m_feed.matchOver()) break;
      takeNew();
      const long behind = handed - viewer.frame();
      if (behind > CATCH_UP_FRAMES) {
        viewer.seekTo(std::min(viewer.frame() + CATCH_UP_CHUNK, handed - FOLLOW_LAG));
        service(0);
        deadline.start(clock.now());
        continue;
      }
      viewer.tick();
      deadline.advance(frame_us, frame_us, clock.now());
      // The link is serviced while the frame time runs out, in slices (bounded: a headless clock
      // never moves by itself).
      for (std::int64_t slices = (deadline.next() - clock.now()) / 1000; slices > 0; --slices) {
        const std::int64_t left_ms = (deadline.next() - clock.now()) / 1000;
        if (left_ms <= 1) break;
        service(static_cast<int>(std::min<std::int64_t>(5, left_ms)));
      }
      service(0);
      clock.sleepUntil(deadline.next());
    }
    if (status == ONLINE_DONE) {
      if (left || window_closed) {
        tellAtEnd("you stopped watching room " + m_feed.code() + " at frame " + std::to_string(viewer.frame()));
      } else if (df::StopRequest::taken() != 0) {
        tellAtEnd("stopped watching");
      } else if (m_feed.state() == WatchFeed::State::ENDED) {
        tellAtEnd(m_feed.endText());
        status = m_feed.endStatus();
      } else {
        // The players' game ended (F3 on the title) before the server said so.
        tellAtEnd("the match is over (room " + m_feed.code() + ", " + std::to_string(viewer.frame()) + " frames)");
      }
    }
    log.writeLog("MatchFollower: stopped at frame %ld of %ld received", viewer.frame(), m_feed.frames());
  }
  df::InputManager::getInstance().setKeySource(nullptr);
  game.shutDown();
  if (finished) finished();
  return status;
}
