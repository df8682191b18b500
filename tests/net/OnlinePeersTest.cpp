// Whole online matches: two pounce-sim peers on loopback, the guest through a lossy relay, for
// several link profiles and seeds. Both traces must be identical, byte for byte, and identical to
// a plain pounce-sim run of the recording. Then the ways a match ends early: a peer that leaves, a
// guest with other data, a guest whose game disagrees (a desync); a peer gone silent is timed on
// the headless clock in OnlineRunnerTest. Every peer runs to a deadline and is killed past it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LossyRelay.h"
#include "ReservedPort.h"
#include "TempDir.h"
#include "net/DataDigest.h"
#include "net/NetLink.h"

namespace {

using Clock = std::chrono::steady_clock;
using nettest::LinkProfile;
using testsupport::readFile;

const int DEADLINE_SECONDS = 60;

class Peer {
 public:
  // Starts pounce-sim with `args`, its output in NAME-out.txt and NAME-err.txt.
  Peer(const std::string& name, std::vector<std::string> args) : m_name(name) {
    args.insert(args.begin(), POUNCE_SIM);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = name + "-out.txt";
    const std::string err = name + "-err.txt";
    m_pid = fork();
    if (m_pid == 0) {
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0) _exit(127);
      dup2(o, 1);
      dup2(e, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Peer() {
    if (m_pid > 0 && m_status == RUNNING) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  // The exit status, or -1 when it had to be killed at the deadline (or died of a signal).
  int wait(int seconds = DEADLINE_SECONDS) {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(seconds);
    while (m_status == RUNNING) {
      int status = 0;
      pid_t got = waitpid(m_pid, &status, WNOHANG);
      if (got == m_pid) {
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else if (Clock::now() > until) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_status = -1;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    return m_status;
  }
  std::string err() const { return readFile(m_name + "-err.txt"); }

 private:
  static const int RUNNING = -2;
  std::string m_name;
  pid_t m_pid = -1;
  int m_status = RUNNING;
};

// Random play of one player with one key set: keys held and let go, some tapped within a frame,
// and Esc once (the host's pauses the match, the guest's resumes it).
std::string randomKeys(unsigned seed, long frames, bool second_set, bool starts) {
  const char* const one[] = {"W", "A", "S", "D", "Q", "E", "F"};
  const char* const two[] = {"I", "J", "K", "L", "U", "O", "H"};
  const char* const* keys = second_set ? two : one;
  bool down[7] = {};
  std::mt19937 random(seed);
  std::ostringstream out;
  if (starts) out << "1 press F1\n2 release F1\n";
  // Either player pauses and resumes the match for both: the host pauses, the guest resumes.
  const long pause_at = starts ? 100 : 130;
  for (long f = 3; f <= frames; ++f) {
    if (f == pause_at) out << f << " press ESCAPE\n" << f + 1 << " release ESCAPE\n";
    if (random() % 6 != 0) continue;
    const int k = static_cast<int>(random() % 7);
    if (random() % 5 == 0) {
      out << f << " press " << keys[k] << '\n' << f << " release " << keys[k] << '\n';
      down[k] = false;
    } else {
      out << f << (down[k] ? " release " : " press ") << keys[k] << '\n';
      down[k] = !down[k];
    }
  }
  return out.str();
}

// The game's log without its times and without the lines about the network.
std::vector<std::string> gameLog(const std::string& path) {
  std::istringstream in(readFile(path));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("NetLink") != std::string::npos || line.find("OnlineMatch") != std::string::npos ||
        line.find("OnlineRunner") != std::string::npos || line.find("pounce-sim:") != std::string::npos) {
      continue;
    }
    const std::string::size_type at = line.find(" frame ");
    lines.push_back(at == std::string::npos ? line : line.substr(at));
  }
  return lines;
}

std::vector<std::string> gameLogWithNetwork(const std::string& path) {
  std::istringstream in(readFile(path));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string lastLines(const std::string& path, size_t n) {
  std::vector<std::string> lines = gameLogWithNetwork(path);
  std::string text;
  for (size_t i = lines.size() > n ? lines.size() - n : 0; i < lines.size(); ++i) text += lines[i] + "\n";
  return text;
}

long countLines(const std::string& text) {
  long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

struct Match {
  const char* name;
  LinkProfile link;
  unsigned seed;
  long frames;
  int host_delay;
  int guest_delay;
  bool guest_second_set;
};

void PrintTo(const Match& m, std::ostream* os) { *os << m.name; }

class OnlineMatchTest : public ::testing::TestWithParam<Match> {};

TEST_P(OnlineMatchTest, BothTracesAreTheReplayOfTheRecording) {
  const Match& m = GetParam();
  testsupport::TempDir dir;
  for (const char* d : {"host", "guest", "replay"}) dir.copyFromSource("tests/fixtures/game", d);
  dir.write("host-keys.txt", randomKeys(m.seed, m.frames, false, true));
  dir.write("guest-keys.txt", randomKeys(m.seed + 1000, m.frames, m.guest_second_set, false));
  const std::string at = dir.path() + "/";
  const testsupport::ReservedPort reserved;  // the host's, held until the host is gone
  const std::uint16_t port = reserved.port();
  nettest::LossyRelay relay(port, m.link, m.seed);
  const std::string frames = std::to_string(m.frames);
  const std::string seed = std::to_string(m.seed);

  Peer host("host", {"--data", "host", "--host", std::to_string(port), "--seed", seed, "--frames", frames,
                     "--input", "host-keys.txt", "--trace", at + "host.jsonl", "--record", at + "host.rec",
                     "--input-delay", std::to_string(m.host_delay)});
  Peer guest("guest", {"--data", "guest", "--join", "127.0.0.1:" + std::to_string(relay.port()), "--frames",
                       frames, "--input", "guest-keys.txt", "--trace", at + "guest.jsonl", "--record",
                       at + "guest.rec", "--input-delay", std::to_string(m.guest_delay)});
  const int host_status = host.wait();
  const int guest_status = guest.wait();
  ASSERT_EQ(host_status, 0) << "host: " << host.err() << "guest: " << guest.err()
                            << "host's log ends: " << lastLines("host/dragonfly.log", 8)
                            << "guest's log ends: " << lastLines("guest/dragonfly.log", 8);
  ASSERT_EQ(guest_status, 0) << "guest: " << guest.err();

  const std::string host_trace = readFile("host.jsonl");
  EXPECT_EQ(countLines(host_trace), m.frames);
  EXPECT_NE(host_trace.find("PauseBox"), std::string::npos) << "the host's Esc paused the match";
  EXPECT_TRUE(host_trace == readFile("guest.jsonl")) << "the peers' traces differ";
  const std::string recording = readFile("host.rec");
  EXPECT_EQ(recording, readFile("guest.rec"));
  EXPECT_EQ(recording.rfind("# pounce key recording\n# seed " + seed + "\n", 0), 0u);

  Peer replay("replay", {"--data", "replay", "--seed", seed, "--frames", frames, "--input", at + "host.rec",
                         "--trace", at + "replay.jsonl"});
  ASSERT_EQ(replay.wait(), 0) << replay.err();
  EXPECT_TRUE(host_trace == readFile("replay.jsonl")) << "the online match is not the replay of its recording";
  EXPECT_EQ(gameLog("host/dragonfly.log"), gameLog("replay/dragonfly.log"));
  EXPECT_EQ(gameLog("guest/dragonfly.log"), gameLog("replay/dragonfly.log"));
  RecordProperty("relay_dropped", static_cast<int>(relay.dropped()));
  // The figure of the match's wall time against its frames' time, as the guest logged it.
  for (const std::string& line : gameLogWithNetwork("guest/dragonfly.log")) {
    if (line.find("online match ended") != std::string::npos) RecordProperty("guest_wall_time", line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, OnlineMatchTest,
    ::testing::Values(Match{"Clean", {0, 0, 0, 0.0, 0.0, 0.0}, 11, 240, 1, 1, false},
                      Match{"RoundTrip100", {50, 50, 0, 0.0, 0.0, 0.0}, 12, 240, 1, 1, true},
                      Match{"JitterLossDuplicates", {60, 40, 30, 0.05, 0.05, 0.0}, 13, 240, 2, 0, true},
                      Match{"WorstLopsided", {150, 10, 30, 0.10, 0.10, 0.0}, 14, 240, 0, 4, false},
                      Match{"WorstBothWays", {150, 150, 30, 0.10, 0.05, 0.0}, 15, 240, 1, 1, true},
                      Match{"Garbage", {20, 20, 10, 0.02, 0.02, 0.3}, 16, 240, 1, 1, false},
                      // The link dies for 3.5 s mid-match, at 5% loss either side of it: both
                      // wait and then play on as if nothing happened.
                      Match{"Outage3500Loss5", {15, 15, 5, 0.05, 0.0, 0.0, 2500, 3500}, 17, 240, 1, 1, false},
                      Match{"Outage3900Loss5", {15, 15, 5, 0.05, 0.0, 0.0, 2000, 3900}, 18, 240, 1, 1, true}),
    [](const ::testing::TestParamInfo<Match>& info) { return info.param.name; });

// The two peers of an early-end case, connected directly.
struct Pair {
  testsupport::TempDir dir;
  testsupport::ReservedPort reserved;  // the host's, for the whole test
  std::uint16_t port = reserved.port();
  Pair() {
    for (const char* d : {"host", "guest"}) dir.copyFromSource("tests/fixtures/game", d);
    dir.write("host-keys.txt", randomKeys(1, 600, false, true));
  }
  std::vector<std::string> host(long frames) {
    return {"--data", "host", "--host", std::to_string(port), "--frames", std::to_string(frames), "--input",
            "host-keys.txt"};
  }
  std::vector<std::string> guest(long frames) {
    return {"--data", "guest", "--join", "127.0.0.1:" + std::to_string(port), "--frames", std::to_string(frames)};
  }
};

TEST(OnlineEnd, AGuestThatStopsEarlyHasLeftForTheHost) {
  Pair pair;
  Peer host("host", pair.host(600));
  Peer guest("guest", pair.guest(60));
  EXPECT_EQ(guest.wait(), 0) << guest.err();
  EXPECT_EQ(host.wait(30), 4) << host.err();
  EXPECT_NE(host.err().find("the other player left"), std::string::npos) << host.err();
}

// Settings that would change the match (a larger grid, remapped keys) stay each player's own:
// online both games play the default grid and keys, so they never disagree over them.
TEST(OnlineEnd, AGuestWithALargerGridAndOtherKeysPlaysTheSameMatch) {
  Pair pair;
  pair.dir.write("guest/df-config.txt",
                 "window_horizontal_chars = 100\nwindow_vertical_chars = 30\n"
                 "keys_two = UPARROW DOWNARROW COMMA PERIOD RIGHTSHIFT SLASH LEFTARROW RIGHTARROW\n");
  std::vector<std::string> host_args = pair.host(120);
  host_args.insert(host_args.end(), {"--trace", "host.jsonl"});
  std::vector<std::string> guest_args = pair.guest(120);
  guest_args.insert(guest_args.end(), {"--trace", "guest.jsonl", "--record", "guest.rec"});
  Peer host("host", host_args);
  Peer guest("guest", guest_args);
  EXPECT_EQ(host.wait(30), 0) << host.err();
  EXPECT_EQ(guest.wait(30), 0) << guest.err();
  const std::string host_trace = readFile("host.jsonl");
  EXPECT_EQ(countLines(host_trace), 120);
  EXPECT_TRUE(host_trace == readFile("guest.jsonl")) << "the two games differ";
  // The guest's recording says the match's own grid and keys, so watching it where the guest's
  // settings differ still shows the match.
  const std::string recording = readFile("guest.rec");
  EXPECT_NE(recording.find("\n# grid 80x24\n"), std::string::npos) << recording.substr(0, 300);
  EXPECT_NE(recording.find("\n# keys_two I K U O H SEMICOLON J L\n"), std::string::npos);
  EXPECT_NE(recording.find("\n# end 120\n"), std::string::npos);
  Peer watch("watch", {"--data", "guest", "--frames", "1000", "--replay", "guest.rec", "--trace", "watched.jsonl"});
  ASSERT_EQ(watch.wait(30), 0) << watch.err();
  EXPECT_TRUE(host_trace == readFile("watched.jsonl")) << "the watched match differs from the played one";
}

// A guest played by the test itself, which sends no keys and a wrong checksum for frame 3: the
// host logs the desync with the frame, says so and ends with status 5.
TEST(OnlineEnd, AChecksumThatDiffersEndsTheMatchAsADesync) {
  Pair pair;
  Peer host("host", pair.host(600));
  NetHello hello;
  hello.data_digest = dataDigest("guest");
  NetLink guest(hello);
  std::string error;
  ASSERT_EQ(guest.join("127.0.0.1", pair.port, error), 0) << error;  // ENet repeats it until the host listens
  const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
  while (guest.state() != LinkState::CONNECTED && guest.state() != LinkState::CLOSED && Clock::now() < until) {
    guest.service(20);
  }
  ASSERT_EQ(guest.state(), LinkState::CONNECTED) << host.err();
  for (long frame = 1; guest.state() == LinkState::CONNECTED && Clock::now() < until; ++frame) {
    NetInputs out;
    out.first_frame = static_cast<std::uint32_t>(std::max(1L, frame - 20));
    out.inputs.assign(static_cast<size_t>(frame - static_cast<long>(out.first_frame) + 1), PlayerInput{});
    out.frame = static_cast<std::uint32_t>(frame);
    if (frame > 5) {
      out.checked_frame = 3;
      out.checksum = 0x0123456789abcdefULL;
    }
    guest.sendInputs(out);
    NetInputs in;
    while (guest.takeInputs(in)) {
    }
    guest.service(33);
  }
  EXPECT_EQ(host.wait(20), 5) << host.err();
  EXPECT_NE(host.err().find("desync"), std::string::npos) << host.err();
  EXPECT_NE(readFile("host/dragonfly.log").find("Desync at frame 3"), std::string::npos)
      << lastLines("host/dragonfly.log", 10);
}

// A guest played by the test that keeps sending but never a key the host can use: packets with
// no keys, acknowledgements only, keys for frames far ahead. None of it keeps the match alive:
// the host ends it as a lost connection after its silence limit, not when the guest stops.
TEST(OnlineEnd, PacketsThatBringNoNewKeysDoNotHoldTheMatch) {
  Pair pair;
  Peer host("host", pair.host(600));
  NetHello hello;
  hello.data_digest = dataDigest("guest");
  NetLink guest(hello);
  std::string error;
  ASSERT_EQ(guest.join("127.0.0.1", pair.port, error), 0) << error;
  const Clock::time_point until = Clock::now() + std::chrono::seconds(25);
  while (guest.state() != LinkState::CONNECTED && guest.state() != LinkState::CLOSED && Clock::now() < until) {
    guest.service(20);
  }
  ASSERT_EQ(guest.state(), LinkState::CONNECTED) << host.err();
  const Clock::time_point connected = Clock::now();
  for (long n = 1; guest.state() == LinkState::CONNECTED && Clock::now() < until; ++n) {
    NetInputs out;
    out.ack = static_cast<std::uint32_t>(n);
    out.frame = static_cast<std::uint32_t>(n);
    if (n % 3 == 1) {
      out.first_frame = static_cast<std::uint32_t>(1000 + n);  // far ahead of anything the host has
      out.inputs.assign(4, PlayerInput{});
    }
    guest.sendInputs(out);
    NetInputs in;
    while (guest.takeInputs(in)) {
    }
    guest.service(33);
  }
  EXPECT_EQ(host.wait(5), 4) << host.err();
  EXPECT_NE(host.err().find("the connection was lost"), std::string::npos) << host.err();
  EXPECT_LT(Clock::now() - connected, std::chrono::seconds(15)) << "the guest held the match";
}

// A guest with other data is told why and ends; the host says so, waits on, and plays the next
// guest, whose data matches.
TEST(OnlineEnd, AGuestWithOtherDataIsRefusedAndTheHostPlaysTheNextGuest) {
  Pair pair;
  pair.dir.copyFromSource("tests/fixtures/game", "other");
  pair.dir.write("other/sprites/gamestart-spr.txt", readFile("other/sprites/gamestart-spr.txt") + "\n");
  Peer host("host", pair.host(60));
  Peer other("other", {"--data", "other", "--join", "127.0.0.1:" + std::to_string(pair.port), "--frames", "60"});
  EXPECT_EQ(other.wait(20), 3) << other.err();
  EXPECT_NE(other.err().find("data files"), std::string::npos) << other.err();
  Peer guest("guest", pair.guest(60));
  EXPECT_EQ(guest.wait(30), 0) << guest.err();
  EXPECT_EQ(host.wait(30), 0) << host.err();
  EXPECT_NE(host.err().find("turned a guest away"), std::string::npos) << host.err();
  EXPECT_NE(host.err().find("data files"), std::string::npos) << host.err();
}

}  // namespace
