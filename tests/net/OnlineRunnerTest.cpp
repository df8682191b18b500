// The online runner in one process on the headless clock, the other player played by the test
// through an in-memory link: how each way of ending comes out (status, goodbye, what the player
// is told, when), and the frame pacing, without sitting out real seconds.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include "MemoryLink.h"
#include "TempDir.h"
#include "df/CellGrid.h"
#include "df/FrameDeadline.h"
#include "df/GameManager.h"
#include "df/Keyboard.h"
#include "df/StopRequest.h"
#include "headless/HeadlessClock.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"
#include "net/OnlineRunner.h"

namespace {

using nettest::MemoryLink;

const std::int64_t FRAME_US = 33000;

class OnlineRunnerTest : public ::testing::Test {
 protected:
  OnlineRunnerTest() { dir.copyFromSource("tests/fixtures/game", "."); }

  // A runner on `link` whose front end is headless; notes gathered, confirmed frames counted.
  OnlineRunner make(OnlineRunner::Settings how) {
    OnlineRunner runner(link, wait_clock, std::move(how));
    runner.note = [this](const std::string& line) { notes += line + "\n"; };
    runner.build_world = [] {
      loadResources();
      populateWorld();
    };
    runner.open_front_end = [this](const df::Config&, std::string&) {
      ++front_ends;
      return df::makeHeadlessFrontEnd(&parts);
    };
    runner.confirmed = [this](const ConfirmedFrame& frame) { confirmed.push_back(frame.frame); };
    // The front end's clock is gone once the runner returns: its times are kept as it runs.
    runner.each_tick = [this]() {
      ticks.push_back(parts.clock->now());
      if (peer) peer();
    };
    return runner;
  }

  // The other player's packet: no keys pressed up to `upto`, everything of ours acknowledged.
  void peerSends(long upto) {
    NetInputs in;
    in.first_frame = static_cast<std::uint32_t>(std::max(1L, upto - MAX_INPUTS_PER_PACKET + 1));
    in.inputs.assign(static_cast<size_t>(upto - static_cast<long>(in.first_frame) + 1), PlayerInput{});
    in.ack = static_cast<std::uint32_t>(link.lastFrameSent());
    in.frame = static_cast<std::uint32_t>(upto);
    link.inbox.push_back(in);
    // Silence counts from the last packet that brought new keys; acknowledgements alone are none.
    if (upto > newest_keys) last_heard = parts.clock->now();
    newest_keys = std::max(newest_keys, upto);
  }

  // Plays the other player, keeping two frames ahead of the runner's keys, up to `until`; it
  // sends only what is new (keys or an acknowledgement), and so falls silent once all is said.
  std::function<void()> peerPlaysUpTo(long until) {
    return [this, until]() {
      const long upto = std::min(until, link.lastFrameSent() + 2);
      if (upto > peer_upto || link.lastFrameSent() > peer_acked) {
        peer_upto = upto;
        peer_acked = link.lastFrameSent();
        peerSends(upto);
      }
    };
  }

  testsupport::TempDir dir;
  MemoryLink link;
  df::HeadlessClock wait_clock;
  df::HeadlessParts parts{};
  std::string notes;
  std::vector<long> confirmed;
  int front_ends = 0;
  std::function<void()> peer;       // the other player, played once a frame time
  std::vector<std::int64_t> ticks;  // the front end's clock at each frame time
  std::int64_t last_heard = 0;  // when the other player's keys last moved on
  long newest_keys = 0;
  long peer_upto = 0;
  long peer_acked = 0;
};

TEST_F(OnlineRunnerTest, AMatchPlayedToItsFramesIsPacedAFrameApartAndEndsWithAGoodbye) {
  OnlineRunner::Settings how;
  how.host = true;
  how.frames = 90;
  OnlineRunner runner = make(how);
  peer = peerPlaysUpTo(90);
  ASSERT_EQ(runner.run(df::Config{}), ONLINE_DONE) << notes;

  ASSERT_EQ(confirmed.size(), 90u);
  for (size_t i = 0; i < confirmed.size(); ++i) EXPECT_EQ(confirmed[i], static_cast<long>(i) + 1);
  EXPECT_EQ(link.goodbyes, std::vector<CloseCode>{CLOSE_DONE});
  EXPECT_EQ(notes, "");
  // Every frame time is slept out to a deadline one frame after the last.
  ASSERT_GE(ticks.size(), 90u);
  for (size_t i = 1; i < ticks.size(); ++i) ASSERT_EQ(ticks[i] - ticks[i - 1], FRAME_US) << "frame time " << i;
}

TEST_F(OnlineRunnerTest, AnOtherPlayerGoneSilentIsALostConnectionFiveSecondsOfTheClockLater) {
  OnlineRunner::Settings how;
  how.host = true;
  OnlineRunner runner = make(how);
  peer = peerPlaysUpTo(30);
  EXPECT_EQ(runner.run(df::Config{}), ONLINE_PEER_GONE);
  EXPECT_NE(notes.find("the connection was lost at frame"), std::string::npos) << notes;
  EXPECT_EQ(link.goodbyes, std::vector<CloseCode>{CLOSE_LEFT});
  const std::int64_t silence = ticks.back() - last_heard;
  EXPECT_GT(silence, PeerLink::TIMEOUT_MS * 1000LL);
  EXPECT_LE(silence, PeerLink::TIMEOUT_MS * 1000LL + 2 * FRAME_US);
}

TEST_F(OnlineRunnerTest, TheOtherPlayersGoodbyeEndsASessionAndFailsARunThatAskedForMoreFrames) {
  const struct {
    long frames;
    int status;
  } cases[] = {{LONG_MAX, ONLINE_DONE}, {300, ONLINE_PEER_GONE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    link = MemoryLink();
    notes.clear();
    ticks.clear();
    peer_upto = peer_acked = newest_keys = 0;
    OnlineRunner::Settings how;
    how.frames = c.frames;
    OnlineRunner runner = make(how);
    auto play = peerPlaysUpTo(20);
    peer = [&]() {
      if (link.lastFrameSent() > 25) link.closedByPeer(CLOSE_LEFT, "the other player left");
      play();
    };
    EXPECT_EQ(runner.run(df::Config{}), c.status);
    EXPECT_NE(notes.find("the other player left at frame"), std::string::npos) << notes;
    EXPECT_TRUE(link.goodbyes.empty()) << "no goodbye to a link already closed";
  }
}

TEST_F(OnlineRunnerTest, NobodyComingGivesUpAfterTheLimitAndSaysWhatToCheck) {
  const struct {
    bool host;
    int limit_ms;
    const char* said;
    bool refused;  // the host answers at once with a refusal, straight from waiting
  } cases[] = {
      {false, OnlineRunner::JOIN_LIMIT_MS,
       "cannot reach the host 192.0.2.7:7777 (tried for 10 s)\n"
       "is the host running, and can its UDP port be reached from here?",
       false},
      {true, 30000, "no guest came in 30 s", false},
      {false, OnlineRunner::JOIN_LIMIT_MS, "refused: other data files", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    link = MemoryLink();
    link.link_state = LinkState::WAITING;
    if (c.refused) link.on_service = [this]() { link.closedByPeer(CLOSE_REFUSED, "refused: other data files"); };
    notes.clear();
    const std::int64_t start = wait_clock.now();
    OnlineRunner::Settings how;
    how.host = c.host;
    how.connect_limit_ms = c.limit_ms;
    how.peer = "192.0.2.7:7777";
    OnlineRunner runner = make(how);
    EXPECT_EQ(runner.run(df::Config{}), ONLINE_NO_CONNECTION);
    EXPECT_EQ(notes, std::string(c.said) + "\n");
    if (!c.refused) {
      EXPECT_EQ(wait_clock.now() - start, c.limit_ms * 1000LL);
    }
    EXPECT_GT(link.services, 0);
    EXPECT_EQ(front_ends, 0) << "no front end before the other player is there";
  }
}

}  // namespace

namespace {

// The catch-up limit is the offline loop's: a frame time held up until the deadline it missed is
// FrameDeadline::MAX_FRAMES_BEHIND frames old is caught up on the same grid of deadlines; held
// up any longer, the deadlines start afresh from then, without a burst of frames.
TEST_F(OnlineRunnerTest, AHeldUpFrameIsCaughtUpWithinTheOfflineLimitAndStartsAfreshPastIt) {
  const std::int64_t limit = (df::FrameDeadline::MAX_FRAMES_BEHIND + 1) * FRAME_US;
  const struct {
    std::int64_t held_up;
    bool on_grid;
  } cases[] = {{limit, true}, {limit + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held_up);
    link = MemoryLink();
    ticks.clear();
    peer_upto = peer_acked = newest_keys = 0;
    OnlineRunner::Settings how;
    how.host = true;
    how.frames = 60;
    OnlineRunner runner = make(how);
    auto play = peerPlaysUpTo(60);
    peer = [&]() {
      if (ticks.size() == 20) parts.clock->advance(c.held_up);  // the 20th frame time
      play();
    };
    ASSERT_EQ(runner.run(df::Config{}), ONLINE_DONE) << notes;
    bool on_grid = true;
    for (std::int64_t t : std::vector<std::int64_t>(ticks.begin() + 20, ticks.end())) {
      on_grid = on_grid && (t - ticks.front()) % FRAME_US == 0;
    }
    EXPECT_EQ(on_grid, c.on_grid);
    const long at_once = std::count(ticks.begin(), ticks.end(), ticks[19] + c.held_up);
    EXPECT_EQ(at_once, c.on_grid ? df::FrameDeadline::MAX_FRAMES_BEHIND + 1 : 1) << "frames run without waiting";
  }
}

}  // namespace

namespace {

// Ctrl+C, a kill or a closed terminal in the middle of a match ends it with a goodbye (the
// other player hears that this one left, not a lost connection), and is kept for the program to
// end as the signal would have; the handlers before the session are back afterwards.
TEST_F(OnlineRunnerTest, AStoppingSignalEndsTheMatchWithAGoodbyeAndIsKeptForTheProgram) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    link = MemoryLink();
    ticks.clear();
    notes.clear();
    peer_upto = peer_acked = newest_keys = 0;
    OnlineRunner::Settings how;
    how.host = true;
    how.frames = 300;
    OnlineRunner runner = make(how);
    auto play = peerPlaysUpTo(300);
    peer = [&]() {
      if (ticks.size() == 40) std::raise(sig);
      play();
    };
    EXPECT_EQ(runner.run(df::Config{}), ONLINE_DONE);
    EXPECT_EQ(df::StopRequest::taken(), sig);
    EXPECT_EQ(link.goodbyes, std::vector<CloseCode>{CLOSE_LEFT});
    EXPECT_EQ(ticks.size(), 40u) << "no frame after the signal";
    EXPECT_NE(notes.find("stopped; the other player was told"), std::string::npos) << notes;
    df::StopRequest::clear();
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << "the session's handler is gone";
  }
}

}  // namespace

namespace {

// The bottom row of what the screen shows now.
std::string bottomRow(const df::HeadlessParts& parts) {
  const df::CellGrid& grid = parts.screen->lastFrame();
  return grid.rowText(grid.getHeight() - 1);
}

// Through a room the title says how the two are linked, direct or relayed, in a line that
// fits the 80 columns.
TEST_F(OnlineRunnerTest, ARoomsTitleSaysDirectOrRelayedAndHowManyWatch) {
  dir.copyFromSource("sprites/gamestart-spr.txt", "sprites/gamestart-spr.txt");  // the real title
  struct Case {
    const char* path;
    int watching;
    const char* after;  // what follows the round trip
  };
  const Case cases[] = {{"direct", 0, ""}, {"relayed", 0, ""}, {"relayed", 1, ", 1 watching"},
                        {"direct", 250, ", 250 watching"}};
  for (const Case& c : cases) {
    const char* path = c.path;
    link = MemoryLink();
    link.path = path;
    link.watching = c.watching;
    peer_upto = 0;
    peer_acked = 0;
    newest_keys = 0;
    OnlineRunner::Settings how;
    how.host = false;
    how.frames = 20;
    OnlineRunner runner = make(how);
    std::string row;
    auto play = peerPlaysUpTo(20);
    peer = [&]() {
      if (parts.screen->framesPresented() == 10) row = bottomRow(parts);
      play();
    };
    EXPECT_EQ(runner.run(df::Config{}), ONLINE_DONE) << path;
    const std::string line =
        std::string("Online as player two (red), ") + path + ": connected, round trip 0 ms" + c.after + " ";
    EXPECT_NE((row + " ").find(line), std::string::npos) << row;
    EXPECT_LE(row.find_last_not_of(' ') + 1, 80u) << row;
  }
}

// A silent other player shows at once (within the first second of silence), counting down to
// the end, also while no frame can run; before that the title says who is connected, in a line
// that fits the 80 columns, and offers no F2.
TEST_F(OnlineRunnerTest, ASilentOtherPlayerShowsOnTheScreenCountingDown) {
  dir.copyFromSource("sprites/gamestart-spr.txt", "sprites/gamestart-spr.txt");  // the real title
  OnlineRunner::Settings how;
  how.host = true;
  OnlineRunner runner = make(how);
  std::vector<std::pair<std::int64_t, std::string>> shown;  // silence, bottom row
  std::string title;
  auto play = peerPlaysUpTo(30);
  peer = [&]() {
    if (parts.screen->framesPresented() > 0) shown.emplace_back(parts.clock->now() - last_heard, bottomRow(parts));
    if (parts.screen->framesPresented() == 20) title = parts.screen->lastFrame().toText();
    play();
  };
  EXPECT_EQ(runner.run(df::Config{}), ONLINE_PEER_GONE);
  // The title offers no match against the computer online, whose line would be whole.
  EXPECT_NE(title.find("F1  start"), std::string::npos) << title;
  EXPECT_EQ(title.find("F2"), std::string::npos) << title;
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.front().second.find("Online as player one (cyan): the other player is connected, round trip 0 ms"),
            std::string::npos)
      << shown.front().second;
  std::vector<std::string> counted;
  for (const auto& s : shown) {
    const std::string::size_type at = s.second.find("waiting for the other player... ");
    if (at == std::string::npos) {
      EXPECT_LT(s.first, 1000000 + 2 * FRAME_US) << "silent for " << s.first << " us and not shown: " << s.second;
      continue;
    }
    const std::string count = s.second.substr(at + 32, 3);
    if (counted.empty() || counted.back() != count) counted.push_back(count);
  }
  EXPECT_EQ(counted, (std::vector<std::string>{"4 s", "3 s", "2 s", "1 s"}));
}

// Losing the focus in a running match pauses it for both, as this player's Esc; the box says
// who paused, this player or the other.
TEST_F(OnlineRunnerTest, LosingTheFocusPausesTheMatchForBothAndTheBoxSaysWhoPaused) {
  const struct {
    bool focus_here;  // else the other player pauses with Esc
    const char* said;
  } cases[] = {{true, "paused by you"}, {false, "paused by the other player"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    link = MemoryLink();
    ticks.clear();
    peer_upto = peer_acked = newest_keys = 0;
    OnlineRunner::Settings how;
    how.host = true;
    how.frames = 120;
    OnlineRunner runner = make(how);
    bool paused_seen = false;
    std::string box;
    peer = [&]() {
      const long upto = std::min(120L, link.lastFrameSent() + 2);
      if (upto > peer_upto) {
        // The other player starts the match at frame 5 (F1 tapped), and pauses at 60 or not.
        NetInputs in;
        in.first_frame = static_cast<std::uint32_t>(peer_upto + 1);
        for (long f = peer_upto + 1; f <= upto; ++f) {
          PlayerInput input;
          if (f == 5) input.taps = 1u << BUTTON_START;
          if (f == 60 && !c.focus_here) input.taps = 1u << BUTTON_PAUSE;
          in.inputs.push_back(input);
        }
        in.ack = static_cast<std::uint32_t>(link.lastFrameSent());
        in.frame = static_cast<std::uint32_t>(upto);
        link.inbox.push_back(in);
        peer_upto = upto;
      }
      if (ticks.size() == 60 && c.focus_here) {
        parts.keys->press(df::Keyboard::FOCUSLOST);
        parts.keys->release(df::Keyboard::FOCUSLOST);
      }
      if (df::GameManager::getInstance().isPaused()) {
        paused_seen = true;
        const df::CellGrid& grid = parts.screen->lastFrame();
        box = grid.rowText(grid.getHeight() / 2);
      }
    };
    runner.run(df::Config{});
    EXPECT_TRUE(paused_seen);
    EXPECT_NE(box.find(c.said), std::string::npos) << box;
    bool sent_pause = false;
    for (const NetInputs& out : link.sent) {
      for (const PlayerInput& input : out.inputs) sent_pause = sent_pause || (input.taps & (1u << BUTTON_PAUSE)) != 0;
    }
    EXPECT_EQ(sent_pause, c.focus_here) << "the focus loss goes to the other player as this player's Esc";
  }
}

}  // namespace

namespace {

// Packets that bring no new keys (acknowledgements only, keys far ahead) do not keep a match
// alive: it is lost 5 s of the clock after the last new keys, however busy the link stays.
TEST_F(OnlineRunnerTest, PacketsWithoutNewKeysDoNotKeepTheMatchAlive) {
  OnlineRunner::Settings how;
  how.host = true;
  OnlineRunner runner = make(how);
  auto play = peerPlaysUpTo(30);
  long sent_after = 0;
  peer = [&]() {
    play();
    // (Busy for at most 30 s of the clock, so a match kept alive fails below instead of hanging.)
    if (newest_keys < 30 || ticks.size() > 900) return;
    NetInputs busy;
    busy.ack = static_cast<std::uint32_t>(link.lastFrameSent());
    busy.frame = 30;
    if (++sent_after % 2 == 0) {
      busy.first_frame = 1000;  // beyond what either player may run
      busy.inputs.assign(4, PlayerInput{});
    }
    link.inbox.push_back(busy);
  };
  EXPECT_EQ(runner.run(df::Config{}), ONLINE_PEER_GONE);
  EXPECT_NE(notes.find("the connection was lost"), std::string::npos) << notes;
  EXPECT_GT(sent_after, 100) << "the link stayed busy";
  const std::int64_t silence = ticks.back() - last_heard;
  EXPECT_GT(silence, PeerLink::TIMEOUT_MS * 1000LL);
  EXPECT_LE(silence, PeerLink::TIMEOUT_MS * 1000LL + 2 * FRAME_US);
}

}  // namespace

namespace {

// Step by step, as the page's animation frames drive it: nothing sleeps, a frame runs only once
// the clock reaches its deadline (so steps closer together than a frame time run none), and the
// session ends as run() ends it. Steps come every 10 ms of the clock here, a third of a frame.
TEST_F(OnlineRunnerTest, PlayedInStepsTheFramesRunWhenDueAndNothingSleeps) {
  const std::int64_t STEP_US = 10000;
  OnlineRunner::Settings how;
  how.host = true;
  how.frames = 90;
  OnlineRunner runner = make(how);
  auto play = peerPlaysUpTo(90);
  bool slept = false;
  peer = [&]() {
    slept = slept || !parts.clock->getSleeps().empty();
    play();
  };
  link.link_state = LinkState::WAITING;
  runner.begin(df::Config{});
  int steps = 0;
  bool more = true;
  for (; more && steps < 10000; ++steps) {
    if (steps == 5) link.link_state = LinkState::CONNECTED;  // the other player arrives
    // Before the front end opens, only the wait clock is there to move on.
    if (ticks.empty() && front_ends == 0) wait_clock.advance(STEP_US);
    more = runner.step();
    if (more && front_ends > 0) parts.clock->advance(STEP_US);
  }
  ASSERT_FALSE(more) << "the session ended by itself";
  EXPECT_EQ(runner.finish(), ONLINE_DONE) << notes;
  EXPECT_FALSE(slept);
  EXPECT_TRUE(wait_clock.getSleeps().empty());
  ASSERT_EQ(confirmed.size(), 90u);
  for (size_t i = 0; i < confirmed.size(); ++i) EXPECT_EQ(confirmed[i], static_cast<long>(i) + 1);
  EXPECT_EQ(link.goodbyes, std::vector<CloseCode>{CLOSE_DONE});
  // Frame times on their grid, each run at the first step at or after its deadline.
  ASSERT_GE(ticks.size(), 90u);
  for (size_t i = 1; i < ticks.size(); ++i) {
    const std::int64_t due = ticks.front() + static_cast<std::int64_t>(i) * FRAME_US;
    ASSERT_GE(ticks[i], due) << "frame time " << i;
    ASSERT_LT(ticks[i], due + STEP_US) << "frame time " << i;
  }
}

// finish() before the end leaves as a closed window does: a goodbye of one who left, and how far
// it got; while waiting, the wait is given up with a word to the player.
TEST_F(OnlineRunnerTest, FinishedBeforeTheEndTheSessionSaysGoodbye) {
  const struct {
    bool connected;
    int status;
    const char* note;
  } cases[] = {
      {false, ONLINE_NO_CONNECTION, "stopped while waiting for the other player\n"},
      {true, ONLINE_DONE, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    link = MemoryLink();
    link.link_state = c.connected ? LinkState::CONNECTED : LinkState::WAITING;
    notes.clear();
    confirmed.clear();
    ticks.clear();
    peer_upto = peer_acked = newest_keys = 0;
    OnlineRunner::Settings how;
    how.host = true;
    OnlineRunner runner = make(how);
    peer = peerPlaysUpTo(1000);
    runner.begin(df::Config{});
    bool more = true;
    for (int steps = 0; more && steps < 40; ++steps) {
      if (front_ends == 0) wait_clock.advance(FRAME_US);
      more = runner.step();
      if (more && front_ends > 0) parts.clock->advance(FRAME_US);
    }
    ASSERT_TRUE(more) << "still going when finished";
    EXPECT_EQ(runner.finish(), c.status);
    EXPECT_EQ(notes, c.note);
    EXPECT_EQ(link.goodbyes, std::vector<CloseCode>{CLOSE_LEFT});
    if (c.connected) {
      EXPECT_GT(confirmed.size(), 20u) << "frames were played before the end";
    }
    EXPECT_EQ(runner.finish(), c.status) << "finished once, asked again";
    EXPECT_EQ(link.goodbyes.size(), 1u);
  }
}

}  // namespace
