// Watching in one process, without a network: a host's online match is played through the
// online runner on the headless clock against a scripted other player, with what the host hands
// its link for watchers (the session, each confirmed frame) kept; then a follower is fed those as
// a server would hand them to a watcher arriving mid-match, and what it shows is compared frame by
// frame with the players' own trace. Also: what the host hands on, and the follower's endings.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MemoryLink.h"
#include "TempDir.h"
#include "app/MatchFollower.h"
#include "app/OnlineGame.h"
#include "app/Startup.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "headless/HeadlessClock.h"
#include "headless/HeadlessFrontEnd.h"
#include "headless/HeadlessKeys.h"
#include "net/FrameBatcher.h"
#include "net/OnlineRunner.h"
#include "net/PlayerInput.h"
#include "net/SessionText.h"
#include "net/WatchFeed.h"
#include "replay/RecordingHeader.h"
#include "trace/TraceWriter.h"

namespace {

using nettest::MemoryLink;

const long FRAMES = 240;
const std::int64_t FRAME_US = 33000;

std::string traceLine(long frame, const std::vector<df::AudioAction>& actions) {
  std::vector<const df::Object*> objects;
  df::ObjectList all = df::WorldManager::getInstance().getAllObjects(true);
  for (df::ObjectListIterator it(&all); !it.isDone(); it.next()) objects.push_back(it.currentObject());
  return sim::TraceWriter::frameLine(frame, objects, actions);
}

std::uint16_t bits(std::initializer_list<int> buttons) {
  std::uint16_t mask = 0;
  for (int b : buttons) mask = static_cast<std::uint16_t>(mask | (1u << b));
  return mask;
}

// A busy match: player one starts it, then both run, jump, dash and fire in patterns of their
// own, with taps within frames among them.
PlayerInput hostKeys(long frame) {
  if (frame == 3) return {bits({BUTTON_START}), 0};
  if (frame < 10) return {};
  const int phase = static_cast<int>(frame % 37);
  PlayerInput in;
  in.held = phase < 15 ? bits({BUTTON_RIGHT}) : phase < 25 ? bits({BUTTON_LEFT, BUTTON_FIRE}) : 0;
  if (frame % 11 == 0) in.taps = bits({BUTTON_JUMP});
  if (frame % 29 == 0) in.held = static_cast<std::uint16_t>(in.held | bits({BUTTON_DASH_LEFT}));
  return in;
}

PlayerInput guestKeys(long frame) {
  if (frame < 12) return {};
  const int phase = static_cast<int>(frame % 23);
  PlayerInput in;
  in.held = phase < 9 ? bits({BUTTON_LEFT}) : phase < 14 ? bits({BUTTON_JUMP, BUTTON_RIGHT}) : bits({BUTTON_STOMP});
  if (frame % 13 == 0) in.taps = bits({BUTTON_FIRE});
  return in;
}

// What the players' side produced: the trace, what went to the link for watchers, the seed.
struct Played {
  std::map<long, std::string> trace;
  std::map<long, std::vector<df::KeyInput>> keys;
  std::vector<std::string> sessions;
  std::vector<std::pair<long, FramePair>> frames;
  int status = -1;
};

// A watcher of room KQ7MP on the headless front end, which its follower opens; `p_clock` is
// that front end's clock once it is open.
struct HeadlessWatcher {
  HeadlessWatcher() {
    follower.open_front_end = [this](const df::Config&, std::string&) {
      df::FrontEnd front_end = df::makeHeadlessFrontEnd(&parts);
      p_clock = parts.clock;
      return front_end;
    };
  }

  WatchFeed feed{"KQ7MP"};
  df::HeadlessClock wait_clock;
  df::HeadlessParts parts{};
  df::HeadlessClock* p_clock = nullptr;
  MatchFollower follower{feed, wait_clock};
};

class MatchFollowerTest : public ::testing::Test {
 protected:
  MatchFollowerTest() { dir.copyFromSource("tests/fixtures/game", "."); }

  // The host's match of FRAMES frames against the scripted guest, on the headless clock.
  Played playMatch() {
    Played played;
    MemoryLink link;
    df::HeadlessClock wait_clock;
    df::HeadlessParts parts{};
    OnlineRunner::Settings how;
    how.host = true;
    how.frames = FRAMES;
    how.session_header = onlineRecordingHeader(df::Config{}, dataDigestText(""));
    OnlineRunner runner(link, wait_clock, how);
    runner.build_world = [] {
      loadResources();
      populateWorld();
    };
    runner.open_front_end = [&parts](const df::Config&, std::string&) { return df::makeHeadlessFrontEnd(&parts); };
    long local = 0;
    runner.local_input = [&local](const std::vector<df::KeyInput>&) { return hostKeys(++local); };
    runner.describe = [](long frame, const std::vector<AudioNote>& notes) {
      std::vector<df::AudioAction> actions;
      actions.reserve(notes.size());
      for (const AudioNote& n : notes) actions.push_back({frame, n.music, n.label, n.action, n.loop});
      return traceLine(frame, actions);
    };
    runner.confirmed = [&played](const ConfirmedFrame& frame) {
      played.trace[frame.frame] = frame.description;
      played.keys[frame.frame] = frame.keys;
    };
    // The guest keeps two frames ahead of the host's keys, acknowledging all of them.
    long sent_upto = 0;
    runner.each_tick = [&]() {
      const long upto = std::min(FRAMES, link.lastFrameSent() + 2);
      NetInputs in;
      in.first_frame = static_cast<std::uint32_t>(std::max(1L, upto - MAX_INPUTS_PER_PACKET + 1));
      for (long f = in.first_frame; f <= upto; ++f) in.inputs.push_back(guestKeys(f));
      in.ack = static_cast<std::uint32_t>(link.lastFrameSent());
      in.frame = static_cast<std::uint32_t>(upto);
      if (upto > sent_upto || upto == FRAMES) link.inbox.push_back(in);
      sent_upto = upto;
    };
    played.status = runner.run(df::Config{});
    played.sessions = link.sessions;
    played.frames = link.frames;
    return played;
  }

  // A server handing the played frames to a watcher who arrives after `join_at` frames: at
  // once WATCHING, the session and the frames so far, then a batch every few frame times of the
  // watcher's clock, then the host's goodbye.
  void serve(const Played& played, long join_at, df::HeadlessClock*& p_clock, WatchFeed& feed) {
    if (!served_start) {
      served_start = true;
      RoomMessage m;
      m.type = RoomType::WATCHING;
      m.watchers = 3;
      feed.onMessage(m);
      m.type = RoomType::SESSION;
      m.payload.assign(played.sessions.at(0).begin(), played.sessions.at(0).end());
      feed.onMessage(m);
    }
    if (p_clock == nullptr) return;  // no front end yet: only the session
    if (start_us < 0) start_us = p_clock->now();
    const long due = std::min(FRAMES, join_at + static_cast<long>((p_clock->now() - start_us) / FRAME_US));
    while (batcher.lastAdded() < due) {
      const auto& f = played.frames[static_cast<size_t>(batcher.lastAdded())];
      batcher.add(f.first, f.second);
    }
    FrameBatch batch;
    while (batcher.take(batch, batcher.lastAdded() == FRAMES)) {
      RoomMessage m;
      m.type = RoomType::FRAMES;
      m.first_frame = batch.first_frame;
      m.payload = batch.payload;
      feed.onMessage(m);
    }
    if (due == FRAMES && batcher.waiting() == 0) {
      RoomMessage m;
      m.type = RoomType::PEER_LEFT;
      m.close_code = CLOSE_DONE;
      feed.onMessage(m);
    }
  }

  testsupport::TempDir dir;
  bool served_start = false;
  std::int64_t start_us = -1;
  FrameBatcher batcher;
};

TEST_F(MatchFollowerTest, TheHostHandsOnItsSessionAndEveryConfirmedFrameAsBothPlayersPlayedIt) {
  const Played played = playMatch();
  ASSERT_EQ(played.status, ONLINE_DONE);
  ASSERT_EQ(played.sessions.size(), 1u);
  Recording session;
  EXPECT_EQ(MatchFollower::checkSession(played.sessions[0], "KQ7MP", dataDigestText(""), session), "");
  EXPECT_EQ(played.sessions[0], sessionText(session.seed, onlineRecordingHeader(df::Config{}, dataDigestText(""))));
  ASSERT_EQ(played.frames.size(), static_cast<size_t>(FRAMES));
  FramePair before;
  for (size_t i = 0; i < played.frames.size(); ++i) {
    const long frame = static_cast<long>(i) + 1;
    const FramePair& now = played.frames[i].second;
    ASSERT_EQ(played.frames[i].first, frame);
    // Player one is the host (its keys act a frame late, the input delay), and each frame's
    // keys give exactly the match keys both games fed.
    EXPECT_EQ(now.one, frame > 1 ? hostKeys(frame - 1) : PlayerInput{}) << frame;
    EXPECT_EQ(now.two, guestKeys(frame)) << frame;
    std::vector<df::KeyInput> keys;
    matchKeys(before.one, now.one, before.two, now.two, keys);
    ASSERT_EQ(keys.size(), played.keys.at(frame).size()) << frame;
    for (size_t k = 0; k < keys.size(); ++k) {
      EXPECT_EQ(keys[k].key, played.keys.at(frame)[k].key) << frame;
      EXPECT_EQ(keys[k].action, played.keys.at(frame)[k].action) << frame;
    }
    before = now;
  }
}

TEST_F(MatchFollowerTest, AWatcherArrivingMidMatchCatchesUpUnseenThenShowsFramesAsThePlayersTracedThem) {
  const Played played = playMatch();
  ASSERT_EQ(played.status, ONLINE_DONE);
  const long join_at = 150;

  HeadlessWatcher watcher;
  WatchFeed& feed = watcher.feed;
  df::HeadlessParts& parts = watcher.parts;
  df::HeadlessClock*& p_clock = watcher.p_clock;
  MatchFollower& follower = watcher.follower;
  follower.service = [&](int) { serve(played, join_at, p_clock, feed); };
  std::string notes;
  follower.note = [&notes](const std::string& line) { notes += line + "\n"; };
  std::map<long, std::string> shown;
  std::vector<std::int64_t> shown_at;
  std::string screen;  // as last shown
  follower.on_frame = [&](long frame, const std::vector<ReplaySound>& sounds) {
    std::vector<df::AudioAction> actions;
    actions.reserve(sounds.size());
    for (const ReplaySound& s : sounds) actions.push_back({s.frame, s.music, s.label, s.action, s.loop});
    EXPECT_EQ(shown.count(frame), 0u) << "frame " << frame << " shown twice";
    shown[frame] = traceLine(frame, actions);
    shown_at.push_back(p_clock->now());
    screen = parts.screen->lastFrame().toText();
  };
  EXPECT_EQ(follower.run(df::Config{}, ""), ONLINE_DONE) << notes;
  EXPECT_NE(notes.find("the match is over"), std::string::npos) << notes;
  EXPECT_NE(screen.find("watching KQ7MP"), std::string::npos) << screen;

  ASSERT_FALSE(shown.empty());
  // The frames before the watcher came ran unseen, at once; it followed to the last frame.
  EXPECT_GT(shown.begin()->first, join_at - MatchFollower::CATCH_UP_FRAMES);
  EXPECT_EQ(shown.rbegin()->first, FRAMES);
  EXPECT_GE(static_cast<long>(shown.size()), FRAMES - join_at);
  for (const auto& line : shown) {
    ASSERT_TRUE(line.second == played.trace.at(line.first)) << "frame " << line.first << " differs";
  }
  // Following, it shows a frame a frame time at most (never a burst).
  for (size_t i = 2; i < shown_at.size(); ++i) EXPECT_GE(shown_at[i] - shown_at[i - 1], FRAME_US) << i;
}

TEST_F(MatchFollowerTest, TheWatchersEscLeavesAndALostServerOrAFaultEndsWithItsWords) {
  const Played played = playMatch();
  ASSERT_EQ(played.status, ONLINE_DONE);
  struct Case {
    const char* name;
    long lose_at;     // the server goes away after this many frames were served (0: never)
    bool escape;      // the watcher presses Esc after a second of watching
    bool out_of_order;  // the server skips a frame
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"Esc", 0, true, false, ONLINE_DONE, "you stopped watching room KQ7MP"},
      {"server lost", 60, false, false, ONLINE_PEER_GONE, "the connection to the server was lost"},
      {"frames out of order", 0, false, true, ONLINE_PEER_GONE, "the server sent frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    served_start = false;
    start_us = -1;
    batcher = FrameBatcher();
    WatchFeed feed("KQ7MP");
    df::HeadlessClock wait_clock;
    df::HeadlessParts parts{};
    df::HeadlessClock* p_clock = nullptr;
    MatchFollower follower(feed, wait_clock);
    follower.service = [&](int) {
      if (feed.state() == WatchFeed::State::ENDED) return;
      if (c.lose_at > 0 && batcher.lastAdded() >= c.lose_at) return feed.onServerGone(true, "127.0.0.1:7780");
      if (c.out_of_order && batcher.lastAdded() >= 40) {
        RoomMessage m;
        m.type = RoomType::FRAMES;
        m.first_frame = static_cast<std::uint32_t>(feed.frames() + 2);
        m.payload = encodeFramePairs({FramePair{}});
        return feed.onMessage(m);
      }
      serve(played, 10, p_clock, feed);
    };
    follower.open_front_end = [&](const df::Config&, std::string&) {
      df::FrontEnd front_end = df::makeHeadlessFrontEnd(&parts);
      p_clock = parts.clock;
      if (c.escape) parts.keys->schedule(30, df::Keyboard::ESCAPE, df::KEY_PRESSED);
      return front_end;
    };
    std::string notes;
    follower.note = [&notes](const std::string& line) { notes += line + "\n"; };
    EXPECT_EQ(follower.run(df::Config{}, ""), c.status) << notes;
    EXPECT_NE(notes.find(c.said), std::string::npos) << notes;
  }
}

}  // namespace

namespace {

// Stepped as the page steps it (every 10 ms of the clock, a third of a frame): nothing sleeps,
// the frames before the watcher came still run unseen, and what it shows is the players' trace,
// a frame a frame time at most.
TEST_F(MatchFollowerTest, SteppedAWatcherShowsTheSameFramesWithoutSleeping) {
  const std::int64_t STEP_US = 10000;
  const Played played = playMatch();
  ASSERT_EQ(played.status, ONLINE_DONE);
  const long join_at = 150;

  HeadlessWatcher watcher;
  WatchFeed& feed = watcher.feed;
  df::HeadlessClock& wait_clock = watcher.wait_clock;
  df::HeadlessClock*& p_clock = watcher.p_clock;
  MatchFollower& follower = watcher.follower;
  std::vector<int> waits;
  follower.service = [&](int timeout_ms) {
    waits.push_back(timeout_ms);
    serve(played, join_at, p_clock, feed);
  };
  bool engine_on = false;
  follower.started = [&engine_on]() { engine_on = true; };
  follower.finished = [&engine_on]() { engine_on = false; };
  std::string notes;
  follower.note = [&notes](const std::string& line) { notes += line + "\n"; };
  std::map<long, std::string> shown;
  std::vector<std::int64_t> shown_at;
  bool slept = false;
  follower.on_frame = [&](long frame, const std::vector<ReplaySound>& sounds) {
    std::vector<df::AudioAction> actions;
    actions.reserve(sounds.size());
    for (const ReplaySound& s : sounds) actions.push_back({s.frame, s.music, s.label, s.action, s.loop});
    shown[frame] = traceLine(frame, actions);
    shown_at.push_back(p_clock->now());
    slept = slept || !p_clock->getSleeps().empty();
  };
  follower.begin(df::Config{}, "");
  bool more = true;
  for (int steps = 0; more && steps < 100000; ++steps) {
    more = follower.step();
    if (more && engine_on) p_clock->advance(STEP_US);
    if (!engine_on) wait_clock.advance(STEP_US);
  }
  ASSERT_FALSE(more) << "watching ended by itself";
  EXPECT_EQ(follower.finish(), ONLINE_DONE) << notes;
  EXPECT_NE(notes.find("the match is over"), std::string::npos) << notes;
  EXPECT_FALSE(slept);
  EXPECT_TRUE(wait_clock.getSleeps().empty());
  EXPECT_TRUE(std::all_of(waits.begin(), waits.end(), [](int ms) { return ms == 0; })) << "the link never waited";

  ASSERT_FALSE(shown.empty());
  EXPECT_GT(shown.begin()->first, join_at - MatchFollower::CATCH_UP_FRAMES);
  EXPECT_EQ(shown.rbegin()->first, FRAMES);
  for (const auto& line : shown) {
    ASSERT_TRUE(line.second == played.trace.at(line.first)) << "frame " << line.first << " differs";
  }
  // Frames run at the first step at or after their deadline: never two in one step, and on
  // the frame time's grid overall.
  for (size_t i = 2; i < shown_at.size(); ++i) EXPECT_GE(shown_at[i] - shown_at[i - 1], FRAME_US - STEP_US) << i;
  EXPECT_GE(shown_at.back() - shown_at[1], static_cast<std::int64_t>(shown_at.size() - 2) * FRAME_US - STEP_US);
}

}  // namespace

namespace {

// A watcher there from the start sees the players' title as they saw it: online, it offers no
// match against the computer (its picture does, and the players' runner covers it too).
TEST_F(MatchFollowerTest, AWatcherFromTheStartSeesTheTitleWithoutTheComputerOffer) {
  dir.copyFromSource("sprites/gamestart-spr.txt", "sprites/gamestart-spr.txt");  // the real title
  const Played played = playMatch();
  ASSERT_EQ(played.status, ONLINE_DONE);

  HeadlessWatcher watcher;
  WatchFeed& feed = watcher.feed;
  df::HeadlessParts& parts = watcher.parts;
  df::HeadlessClock*& p_clock = watcher.p_clock;
  MatchFollower& follower = watcher.follower;
  follower.service = [&](int) { serve(played, 0, p_clock, feed); };
  std::vector<std::string> titles;
  follower.on_frame = [&](long, const std::vector<ReplaySound>&) {
    const std::string screen = parts.screen->lastFrame().toText();
    if (screen.find("F1  start") != std::string::npos) titles.push_back(screen);
  };
  EXPECT_EQ(follower.run(df::Config{}, ""), ONLINE_DONE);
  ASSERT_FALSE(titles.empty()) << "the title was never shown";
  for (const std::string& screen : titles) {
    EXPECT_EQ(screen.find("vs computer"), std::string::npos) << screen;
    EXPECT_NE(screen.find("F3  quit"), std::string::npos) << screen;
  }
}

}  // namespace
