// Whole matches through a pounce-server on loopback: two pounce-sim peers meet in a room,
// directly or through the relay, and trace exactly what the same keys and seed trace over
// --host/--join; the refusals end the program with status 3 and their reason; and a hostile
// client hammering the server (garbage, floods, guessed codes, the room's own code, a claimed
// address) changes nothing for the players. Every program runs to a deadline.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReservedPort.h"
#include "ProgramRun.h"
#include "RoomServer.h"
#include "RoomTestClient.h"
#include "TempDir.h"
#include "protocol/RoomCode.h"

namespace {

using testsupport::ProgramRun;
using testsupport::readFile;

const int DEADLINE_S = 60;
const long FRAMES = 150;
const char* const SEED = "4242";

std::string keys(unsigned seed, bool starts, long frames = FRAMES) {
  std::mt19937 random(seed);
  std::ostringstream out;
  if (starts) out << "1 press F1\n2 release F1\n";
  const char* const names[] = {"W", "A", "S", "D", "Q", "E"};
  for (long f = 5; f < frames; f += 3 + static_cast<long>(random() % 5)) {
    const char* k = names[random() % 6];
    out << f << " press " << k << '\n' << f + 2 << " release " << k << '\n';
  }
  return out.str();
}

// The frame number of a trace line ('{"frame":N,...').
long frameOf(const std::string& line) {
  const std::string head = "{\"frame\":";
  if (line.rfind(head, 0) != 0) return -1;
  return std::strtol(line.c_str() + head.size(), nullptr, 10);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits, up to `seconds`, until `path` holds `after` and then `text` somewhere after it.
bool waitForTextAfter(const std::string& path, const std::string& after, const std::string& text, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    const std::string now = readFile(path);
    const std::string::size_type at = now.find(after);
    if (at != std::string::npos && now.find(text, at + after.size()) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The first line of a file once it is complete, or empty.
std::string firstLine(const std::string& path) {
  const std::string text = readFile(path);
  const std::string::size_type end = text.find('\n');
  return end == std::string::npos ? "" : text.substr(0, end);
}

class RoomMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"host", "guest", "third"}) dir.copyFromSource("tests/fixtures/game", d);
    dir.write("host/keys.txt", keys(1, true));
    dir.write("guest/keys.txt", keys(2, false));
  }
  // Starts a server on a free loopback port; false when it did not say it listens.
  bool startServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {POUNCE_SERVER, "--bind", "127.0.0.1", "--port", "0", "--ws-port", "0"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    server = std::make_unique<ProgramRun>(argv, dir.path(), std::vector<std::pair<std::string, std::string>>{},
                                          at("server-out.txt"), at("server-err.txt"));
    if (!server->waitForText(at("server-out.txt"), " for up to ", 10)) return false;
    const std::string line = firstLine(at("server-out.txt"));
    const std::string::size_type p = line.find("port ");
    port = std::stoi(line.substr(p + 5));
    return port > 0;
  }
  std::unique_ptr<ProgramRun> sim(const std::string& name, std::vector<std::string> args) {
    std::vector<std::string> argv = {POUNCE_SIM, "--data", name, "--frames", std::to_string(FRAMES)};
    argv.insert(argv.end(), args.begin(), args.end());
    // Each run's output files are new: a file of an earlier run is never read as this one's.
    const std::string run = name + "-" + std::to_string(++runs);
    outputs[name] = run;
    return std::make_unique<ProgramRun>(argv, dir.path(), std::vector<std::pair<std::string, std::string>>{},
                                        at(run + "-out.txt"), at(run + "-err.txt"));
  }
  std::string out(const std::string& name) { return at(outputs[name] + "-out.txt"); }
  std::string serverArg() const { return "127.0.0.1:" + std::to_string(port); }
  // Starts the room's host and returns the code it printed first, or empty.
  std::string hostRoom(std::unique_ptr<ProgramRun>& host, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--server", serverArg(), "--room", "--seed", SEED, "--input", "host/keys.txt",
                                     "--trace", at("host.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    host = sim("host", args);
    if (!host->waitForText(out("host"), "\n", 10)) return "";
    const std::string line = firstLine(out("host"));
    return line.rfind("room ", 0) == 0 ? line.substr(5) : "";
  }
  std::string at(const std::string& name) const { return dir.path() + "/" + name; }
  std::string err(const std::string& name) { return readFile(at(outputs[name] + "-err.txt")); }

  testsupport::TempDir dir;
  std::unique_ptr<ProgramRun> server;
  int port = 0;
  int runs = 0;
  std::map<std::string, std::string> outputs;  // a program's name: its last run's file names
};

struct Path {
  const char* name;
  std::vector<std::string> host_extra;
  std::vector<std::string> guest_extra;
  const char* path;
};

TEST_F(RoomMatchTest, DirectAndRelayedMatchesTraceAsOverHostAndJoin) {
  // The standard: the same keys and seed over --host/--join.
  const testsupport::ReservedPort reserved;  // held until the host and its later rooms are done
  const std::uint16_t direct_port = reserved.port();
  auto host = sim("host", {"--host", std::to_string(direct_port), "--seed", SEED, "--input", "host/keys.txt",
                           "--trace", at("reference.jsonl")});
  auto guest = sim("guest", {"--join", "127.0.0.1:" + std::to_string(direct_port), "--input", "guest/keys.txt",
                             "--trace", at("reference-guest.jsonl")});
  ASSERT_EQ(host->waitForExit(DEADLINE_S), 0) << err("host");
  ASSERT_EQ(guest->waitForExit(DEADLINE_S), 0) << err("guest");
  const std::string reference = readFile(at("reference.jsonl"));
  ASSERT_EQ(std::count(reference.begin(), reference.end(), '\n'), FRAMES);

  ASSERT_TRUE(startServer());
  const Path paths[] = {
      {"direct", {}, {}, "direct"},
      {"the guest skips the direct attempt", {}, {"--no-direct"}, "relayed"},
      {"the host skips the direct attempt", {"--no-direct"}, {}, "relayed"},
  };
  for (const Path& p : paths) {
    const std::string code = hostRoom(host, p.host_extra);
    ASSERT_TRUE(isRoomCode(code)) << p.name << ": " << readFile(out("host")) << err("host");
    std::vector<std::string> args = {"--server", serverArg(), "--room", code, "--input", "guest/keys.txt",
                                     "--trace", at("guest.jsonl")};
    args.insert(args.end(), p.guest_extra.begin(), p.guest_extra.end());
    guest = sim("guest", args);
    ASSERT_EQ(host->waitForExit(DEADLINE_S), 0) << p.name << ": " << err("host");
    ASSERT_EQ(guest->waitForExit(DEADLINE_S), 0) << p.name << ": " << err("guest");
    EXPECT_EQ(readFile(out("host")), "room " + code + "\npath " + p.path + "\n") << p.name;
    EXPECT_NE(readFile(out("guest")).find(std::string("path ") + p.path), std::string::npos) << p.name;
    EXPECT_TRUE(readFile(at("host.jsonl")) == reference) << p.name << ": the host's trace differs";
    EXPECT_TRUE(readFile(at("guest.jsonl")) == reference) << p.name << ": the guest's trace differs";
  }
}

TEST_F(RoomMatchTest, RefusalsEndWithStatusThreeAndTheirReason) {
  ASSERT_TRUE(startServer({"--expire-after", "1"}));
  // Lower case is taken as typed; nobody has this room.
  auto nobody = sim("guest", {"--server", serverArg(), "--room", "kq7mp"});
  EXPECT_EQ(nobody->waitForExit(DEADLINE_S), 3);
  EXPECT_NE(err("guest").find("no such room"), std::string::npos) << err("guest");

  // A room never joined expires: its host is told, and so is a late guest.
  std::unique_ptr<ProgramRun> host;
  const std::string code = hostRoom(host);
  ASSERT_TRUE(isRoomCode(code));
  EXPECT_EQ(host->waitForExit(DEADLINE_S), 3);
  EXPECT_NE(err("host").find("expired"), std::string::npos) << err("host");
  auto late = sim("guest", {"--server", serverArg(), "--room", code});
  EXPECT_EQ(late->waitForExit(DEADLINE_S), 3);
  EXPECT_NE(err("guest").find("expired"), std::string::npos) << err("guest");

  // A server that is not there: said, with what to check, once ENet gives up.
  const testsupport::ReservedPort no_server;  // nobody listens on it while it is held
  auto unreachable = sim("third", {"--server", "127.0.0.1:" + no_server.text(), "--room"});
  EXPECT_EQ(unreachable->waitForExit(DEADLINE_S), 3);
  EXPECT_NE(err("third").find("cannot reach the server"), std::string::npos) << err("third");

  // The same for a guest, which names the server it tried.
  const std::string nowhere = "127.0.0.1:" + no_server.text();
  auto lost_guest = sim("third", {"--server", nowhere, "--room", "KQ7MP"});
  EXPECT_EQ(lost_guest->waitForExit(DEADLINE_S), 3);
  EXPECT_NE(err("third").find("cannot reach the server " + nowhere), std::string::npos) << err("third");

  // No server named: a usage fault.
  auto lost = sim("third", {"--room"});
  EXPECT_EQ(lost->waitForExit(DEADLINE_S), 2);
  EXPECT_NE(err("third").find("--server HOST[:PORT]"), std::string::npos) << err("third");
}

TEST_F(RoomMatchTest, AThirdPlayerIsToldTheRoomIsFullAndTheMatchPlaysOn) {
  ASSERT_TRUE(startServer());
  std::unique_ptr<ProgramRun> host;
  const std::string code = hostRoom(host);
  ASSERT_TRUE(isRoomCode(code));
  auto guest = sim("guest", {"--server", serverArg(), "--room", code, "--input", "guest/keys.txt", "--trace",
                             at("guest.jsonl")});
  ASSERT_TRUE(guest->waitForText(out("guest"), "path ", 10)) << err("guest");
  auto third = sim("third", {"--server", serverArg(), "--room", code});
  EXPECT_EQ(third->waitForExit(DEADLINE_S), 3);
  EXPECT_NE(err("third").find("the room is full"), std::string::npos) << err("third");
  EXPECT_EQ(host->waitForExit(DEADLINE_S), 0) << err("host");
  EXPECT_EQ(guest->waitForExit(DEADLINE_S), 0) << err("guest");
  EXPECT_TRUE(readFile(at("host.jsonl")) == readFile(at("guest.jsonl")));
}

// The game itself hosts a room: it shows the code on the console while it waits, says how the
// two are linked, plays the guest's frames, and ends when the guest leaves, saying so.
#ifdef POUNCE_GAME
TEST_F(RoomMatchTest, TheGameShowsItsRoomsCodeAndPlaysTheGuest) {
  ASSERT_TRUE(startServer());
  dir.copyFromSource("tests/fixtures/game", "game");
  dir.write("game/df-config.txt", "server = " + serverArg() + "\n");
  ProgramRun game({POUNCE_GAME, "--data", "game", "--config", at("game/df-config.txt"), "--frontend", "headless",
                   "--room"},
                  dir.path(), {}, at("game-out.txt"), at("game-err.txt"));
  ASSERT_TRUE(game.waitForText(at("game-out.txt"), ": give this code to the other player", 10))
      << readFile(at("game-out.txt")) << readFile(at("game-err.txt"));
  const std::string said = readFile(at("game-out.txt"));
  const std::string::size_type at_code = said.find("Room ");
  ASSERT_NE(at_code, std::string::npos) << said;
  const std::string code = said.substr(at_code + 5, ROOM_CODE_LENGTH);
  ASSERT_TRUE(isRoomCode(code)) << said;
  auto guest = sim("guest", {"--server", serverArg(), "--room", code, "--input", "guest/keys.txt"});
  EXPECT_EQ(guest->waitForExit(DEADLINE_S), 0) << err("guest");
  EXPECT_NE(readFile(out("guest")).find("path direct"), std::string::npos);
  EXPECT_EQ(game.waitForExit(DEADLINE_S), 0) << readFile(at("game-err.txt"));
  EXPECT_NE(readFile(at("game-out.txt")).find("Pounce: the two games are linked direct."), std::string::npos)
      << readFile(at("game-out.txt"));
  EXPECT_NE(readFile(at("game-err.txt")).find("the other player left"), std::string::npos)
      << readFile(at("game-err.txt"));
}
#endif

// A hostile client on addresses of its own, all through a relayed match: garbage and floods at
// the server, guessed codes, the players' own code, and a room whose creator claims a victim's
// address as its own. The players' traces are the traces of the same match without it.
TEST_F(RoomMatchTest, AHostileClientChangesNothingForThePlayers) {
  ASSERT_TRUE(startServer());
  std::unique_ptr<ProgramRun> host;
  std::string code = hostRoom(host, {"--no-direct"});
  ASSERT_TRUE(isRoomCode(code));
  auto guest = sim("guest", {"--server", serverArg(), "--room", code, "--input", "guest/keys.txt", "--trace",
                             at("guest.jsonl")});
  ASSERT_TRUE(guest->waitForText(out("guest"), "path relayed", 10)) << err("guest");

  // A victim that must hear nothing: a socket on another loopback address.
  const int victim = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in victim_at{};
  victim_at.sin_family = AF_INET;
  victim_at.sin_addr.s_addr = htonl(0x7F000042);
  ASSERT_EQ(bind(victim, reinterpret_cast<sockaddr*>(&victim_at), sizeof victim_at), 0);
  socklen_t size = sizeof victim_at;
  getsockname(victim, reinterpret_cast<sockaddr*>(&victim_at), &size);

  std::atomic<bool> stop{false};
  std::thread garbage([&] {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7F000043);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(0x7F000001);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    std::mt19937 random(11);
    for (int i = 0; i < 20000 && !stop; ++i) {
      std::vector<std::uint8_t> junk(2 + random() % 120);
      for (std::uint8_t& b : junk) b = static_cast<std::uint8_t>(random());
      if (i % 3 == 0) junk[0] = 0x0F, junk[1] = 0xFF;
      sendto(s, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(s);
  });

  // The room protocol, spoken badly, from a host of the test.
  std::mt19937 random(5);
  int hostile_joins = 0;
  int full = 0;
  for (int round = 0; round < 12; ++round) {
    roomtest::RoomTestClient rude(static_cast<std::uint16_t>(port), "127.0.0.44");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!rude.connected && !rude.disconnected && std::chrono::steady_clock::now() < until) rude.service();
    if (!rude.connected) continue;
    RoomMessage m;
    if (round % 3 == 0) {
      m = roomtest::message(RoomType::JOIN, code);  // the players' own room
    } else if (round % 3 == 1) {
      std::string guess;
      for (std::size_t k = 0; k < ROOM_CODE_LENGTH; ++k) guess += ROOM_CODE_ALPHABET[random() % 31];
      m = roomtest::message(RoomType::JOIN, guess);
    } else {
      m = roomtest::message(RoomType::CREATE);
      m.local = {0x7F000042, ntohs(victim_at.sin_port)};  // the victim's address, claimed
    }
    rude.send(m);
    for (int i = 0; i < 300; ++i) rude.sendBytes({'P', 'N', 'R', 'M', 1, 5, 1, 2, 3}, false);  // a flood
    until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until && !rude.disconnected) {
      rude.service();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ++hostile_joins;
    const RoomMessage* refused = rude.last(RoomType::REFUSED);
    if (round % 3 == 0 && refused != nullptr && refused->refusal == RoomRefusal::FULL) ++full;
  }
  stop = true;
  garbage.join();
  EXPECT_GT(hostile_joins, 0);
  EXPECT_GE(full, 1) << "the hostile client was never told the players' room is full";

  ASSERT_EQ(host->waitForExit(DEADLINE_S), 0) << err("host");
  ASSERT_EQ(guest->waitForExit(DEADLINE_S), 0) << err("guest");
  const std::string played = readFile(at("host.jsonl"));
  EXPECT_TRUE(played == readFile(at("guest.jsonl")));

  char reply[2048];
  timeval wait{0, 50000};
  setsockopt(victim, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  EXPECT_LT(recv(victim, reply, sizeof reply, 0), 0) << "something was sent to the claimed address";
  close(victim);

  // The same match without the hostile client.
  code = hostRoom(host, {"--no-direct"});
  ASSERT_TRUE(isRoomCode(code));
  guest = sim("guest", {"--server", serverArg(), "--room", code, "--input", "guest/keys.txt", "--trace",
                        at("guest.jsonl")});
  ASSERT_EQ(host->waitForExit(DEADLINE_S), 0) << err("host");
  ASSERT_EQ(guest->waitForExit(DEADLINE_S), 0) << err("guest");
  EXPECT_TRUE(readFile(at("host.jsonl")) == played) << "the hostile client changed the match";
}

// Watchers through the server: one pounce-sim watcher arrives mid-match and stays, tracing what
// it shows; another arrives and is stopped; the game watches too. The players see the count
// rise and fall, play on to their last frame and trace exactly what the same keys and seed
// trace over --host/--join without anyone watching; the staying watcher's lines are the
// players' lines of the frames it showed, up to the last.
TEST_F(RoomMatchTest, WatchersArrivingMidMatchShowThePlayersFramesAndLeavingDisturbsNobody) {
  const long frames = 450;
  const std::string length = std::to_string(frames);
  for (const char* d : {"refguest", "watcher", "leaver"}) dir.copyFromSource("tests/fixtures/game", d);
  dir.write("host/busy.txt", keys(3, true, frames));
  dir.write("guest/busy.txt", keys(4, false, frames));
  ASSERT_TRUE(startServer());
  // The standard, played at the same time on a port of its own.
  const testsupport::ReservedPort reserved;
  auto reference = sim("third", {"--host", reserved.text(), "--frames", length, "--seed", SEED, "--input",
                                 "host/busy.txt", "--trace", at("reference.jsonl")});
  auto reference_guest = sim("refguest", {"--join", "127.0.0.1:" + reserved.text(),
                                                 "--frames", length, "--input", "guest/busy.txt"});
  std::unique_ptr<ProgramRun> host;
  const std::string code = hostRoom(host, {"--frames", length, "--input", "host/busy.txt"});
  ASSERT_TRUE(isRoomCode(code)) << readFile(out("host")) << err("host");
  auto guest = sim("guest", {"--server", serverArg(), "--room", code, "--frames", length, "--input",
                             "guest/busy.txt", "--trace", at("guest.jsonl")});
  ASSERT_TRUE(host->waitForText(at("host.jsonl"), "{\"frame\":120,", DEADLINE_S)) << err("host");

  auto watcher = sim("watcher", {"--server", serverArg(), "--watch", code, "--trace", at("watcher.jsonl")});
  ASSERT_TRUE(watcher->waitForText(out("watcher"), "watching " + code, 10)) << err("watcher");
  auto leaver = sim("leaver", {"--server", serverArg(), "--watch", code});
  ASSERT_TRUE(leaver->waitForText(out("leaver"), "watching " + code, 10)) << err("leaver");
  int peak = 2;
#ifdef POUNCE_GAME
  dir.copyFromSource("tests/fixtures/game", "game");
  dir.write("game/df-config.txt", "server = " + serverArg() + "\n");
  ProgramRun game({POUNCE_GAME, "--data", "game", "--config", at("game/df-config.txt"), "--frontend", "headless",
                   "--watch", code},
                  dir.path(), {}, at("game-out.txt"), at("game-err.txt"));
  ASSERT_TRUE(game.waitForText(at("game-out.txt"), "Pounce: watching room " + code, 10)) << readFile(at("game-err.txt"));
  peak = 3;
#endif
  const std::string most = "watchers " + std::to_string(peak) + "\n";
  ASSERT_TRUE(host->waitForText(out("host"), most, 10)) << readFile(out("host"));
  leaver->stop();
  EXPECT_TRUE(waitForTextAfter(out("host"), most, "watchers " + std::to_string(peak - 1) + "\n", 10))
      << readFile(out("host"));

  ASSERT_EQ(host->waitForExit(DEADLINE_S), 0) << err("host");
  ASSERT_EQ(guest->waitForExit(DEADLINE_S), 0) << err("guest");
  ASSERT_EQ(reference->waitForExit(DEADLINE_S), 0) << err("third");
  ASSERT_EQ(reference_guest->waitForExit(DEADLINE_S), 0) << err("refguest");
  EXPECT_EQ(watcher->waitForExit(DEADLINE_S), 0) << err("watcher");
  EXPECT_NE(err("watcher").find("the match is over"), std::string::npos) << err("watcher");
  EXPECT_NE(readFile(out("guest")).find(most), std::string::npos) << readFile(out("guest"));
#ifdef POUNCE_GAME
  EXPECT_EQ(game.waitForExit(DEADLINE_S), 0) << readFile(at("game-err.txt"));
  EXPECT_NE(readFile(at("game-err.txt")).find("the match is over"), std::string::npos) << readFile(at("game-err.txt"));
#endif

  const std::vector<std::string> played = linesOf(readFile(at("host.jsonl")));
  ASSERT_EQ(static_cast<long>(played.size()), frames);
  EXPECT_TRUE(readFile(at("host.jsonl")) == readFile(at("reference.jsonl"))) << "the watched match played otherwise";
  EXPECT_TRUE(readFile(at("guest.jsonl")) == readFile(at("reference.jsonl"))) << "the guest's trace differs";
  const std::vector<std::string> shown = linesOf(readFile(at("watcher.jsonl")));
  ASSERT_FALSE(shown.empty());
  EXPECT_GT(frameOf(shown.front()), 120) << "the frames before the watcher came are run unseen";
  EXPECT_EQ(frameOf(shown.back()), frames);
  long previous = 0;
  for (const std::string& line : shown) {
    const long f = frameOf(line);
    ASSERT_GT(f, previous);
    ASSERT_LE(f, frames);
    previous = f;
    ASSERT_TRUE(line == played[static_cast<size_t>(f - 1)]) << "the watcher's frame " << f << " differs";
  }
}

TEST_F(RoomMatchTest, AWatcherOfNoRoomOrNoServerIsToldSoWithStatusThree) {
  ASSERT_TRUE(startServer());
  auto nobody = sim("third", {"--server", serverArg(), "--watch", "kq7mp"});
  EXPECT_EQ(nobody->waitForExit(DEADLINE_S), 3);
  EXPECT_NE(err("third").find("cannot watch room KQ7MP: no such room"), std::string::npos) << err("third");
  const testsupport::ReservedPort no_server;
  auto unreachable = sim("third", {"--server", "127.0.0.1:" + no_server.text(), "--watch", "KQ7MP"});
  EXPECT_EQ(unreachable->waitForExit(DEADLINE_S), 3);
  EXPECT_NE(err("third").find("cannot reach the server 127.0.0.1:" + no_server.text()), std::string::npos)
      << err("third");
}

}  // namespace
