// The link on loopback, both ends in this process: the handshake and its refusals, one guest
// only, inputs both ways, goodbyes and silence, a guest that sends garbage after its hello, and
// strangers: connections that never say hello, half-open ones, sources that never answer.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RawSource.h"
#include "net/AddressCheck.h"
#include "net/NetLink.h"

namespace {

using Clock = std::chrono::steady_clock;

// Services every link until `done` holds or `limit_ms` passes; false on the time limit.
bool pump(const std::vector<NetLink*>& links, const std::function<bool()>& done, int limit_ms = 3000) {
  // All links share this one thread, so each gets a short turn per round and none can wait for
  // another inside service(). The condition is tested before the clock, so one that already holds
  // succeeds without any servicing. It runs once per round and may have side effects: several
  // tests service a raw client or take packets in it.
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (!done()) {
    if (Clock::now() > until) return false;
    for (NetLink* p : links) p->service(2);
  }
  return true;
}

// Both ends of a test use 42 when they are meant to fit; all other fields keep their defaults, so
// another digest is then the only difference.
NetHello helloWith(std::uint64_t digest) {
  NetHello h;
  h.data_digest = digest;
  return h;
}

// A host and a guest already joining it. The host member comes first and is opened first, because
// the guest needs host.port(): port 0 leaves the choice of a free port to the system. The
// constructor uses EXPECT, since googletest's ASSERT macros return from the function and cannot be
// used in a constructor.
struct Pair {
  NetLink host{helloWith(42)};
  NetLink guest;
  explicit Pair(const NetHello& guest_hello) : guest(guest_hello) {
    std::string error;
    EXPECT_EQ(host.host(0, 1234, error), 0) << error;
    EXPECT_EQ(guest.join("127.0.0.1", host.port(), error), 0) << error;
  }
  // True also when a side was closed, so that a failed handshake ends the wait at once instead of
  // using up the time limit. A test that needs a connection has to check the states afterwards.
  bool settled() const {
    auto done = [](const NetLink& l) { return l.state() == LinkState::CONNECTED || l.state() == LinkState::CLOSED; };
    return done(host) && done(guest);
  }
};

TEST(NetLink, GuestGetsTheHostsSeedAndInputsTravelBothWays) {
  Pair pair(helloWith(42));
  ASSERT_TRUE(pump({&pair.host, &pair.guest}, [&] { return pair.settled(); }));
  ASSERT_EQ(pair.host.state(), LinkState::CONNECTED);
  ASSERT_EQ(pair.guest.state(), LinkState::CONNECTED);
  EXPECT_EQ(pair.guest.seed(), 1234u);

  // Two inputs from frame 3 cover frames 3 and 4, hence frame = 4. The two directions carry
  // different fields, so a packet that reached the wrong end would show.
  NetInputs to_host;
  to_host.first_frame = 3;
  to_host.inputs = {{1, 0}, {3, 2}};
  to_host.frame = 4;
  pair.guest.sendInputs(to_host);
  NetInputs to_guest;
  to_guest.ack = 2;
  pair.host.sendInputs(to_guest);
  NetInputs at_host, at_guest;
  // These flags latch. The condition runs every round, and once a side has its packet the || skips
  // takeInputs, so a later round neither takes another packet nor forgets the first.
  bool host_got = false, guest_got = false;
  ASSERT_TRUE(pump({&pair.host, &pair.guest}, [&] {
    host_got = host_got || pair.host.takeInputs(at_host);
    guest_got = guest_got || pair.guest.takeInputs(at_guest);
    return host_got && guest_got;
  }));
  EXPECT_EQ(at_host.first_frame, 3u);
  EXPECT_EQ(at_host.inputs, to_host.inputs);
  EXPECT_EQ(at_host.frame, 4u);
  EXPECT_EQ(at_guest.ack, 2u);
  EXPECT_EQ(pair.host.dropped(), 0);
}

// The digest still fits, so only the protocol can be the reason. Adding 1 keeps the number
// different whenever the constant is raised.
NetHello otherProtocol() {
  NetHello h = helloWith(42);
  h.protocol = NET_PROTOCOL_VERSION + 1;
  return h;
}
// Protocol and digest fit here, which leaves the version text as the single difference.
NetHello otherVersion() {
  NetHello h = helloWith(42);
  h.game_version = "pounce 0.1";
  return h;
}

// A real guest joins `host` and they exchange keys: the host was still waiting, and plays.
void aRealGuestPlays(NetLink& host, const std::vector<NetLink*>& others = {}) {
  // The host must have been opened with seed 1234, which is checked below. A failed ASSERT in here
  // leaves only this helper, not the test that called it.
  NetLink guest(helloWith(42));
  std::string error;
  ASSERT_EQ(guest.join("127.0.0.1", host.port(), error), 0) << error;
  // Links from earlier in the test go on being serviced, so the new guest has to get in while they
  // are still active.
  std::vector<NetLink*> links = others;
  links.push_back(&host);
  links.push_back(&guest);
  ASSERT_TRUE(pump(links, [&] {
    return host.state() == LinkState::CONNECTED && guest.state() == LinkState::CONNECTED;
  })) << "host " << static_cast<int>(host.state()) << ", guest " << static_cast<int>(guest.state()) << ": "
      << guest.closeText();
  EXPECT_EQ(guest.seed(), 1234u);
  NetInputs in;
  in.inputs = {{4, 0}};
  guest.sendInputs(in);
  NetInputs got;
  EXPECT_TRUE(pump(links, [&] { return host.takeInputs(got); }));
  EXPECT_EQ(got.inputs, in.inputs);
}

// One way for a hello not to fit. `name` becomes part of the test's name, so it may hold only
// letters, digits and underscores. `text` is a fragment looked for both in what the guest is told
// and in the host's own refusal.
struct WrongHello {
  const char* name;
  NetHello guest;
  const char* text;
};

class WrongHelloTest : public ::testing::TestWithParam<WrongHello> {};

// The guest is told why; the host says why in its refusal and waits on for a guest that fits.
TEST_P(WrongHelloTest, IsRefusedWithTheReasonAndTheHostWaitsOn) {
  NetLink host(helloWith(42));
  std::string error;
  ASSERT_EQ(host.host(0, 1234, error), 0) << error;
  NetLink stranger(GetParam().guest);
  ASSERT_EQ(stranger.join("127.0.0.1", host.port(), error), 0) << error;
  // Only the stranger is waited for: the host must not close over a refusal, so its state cannot
  // signal the end.
  ASSERT_TRUE(pump({&host, &stranger}, [&] { return stranger.state() == LinkState::CLOSED; }));
  EXPECT_EQ(stranger.closeCode(), CLOSE_REFUSED);
  EXPECT_NE(stranger.closeText().find(GetParam().text), std::string::npos) << stranger.closeText();
  EXPECT_EQ(host.state(), LinkState::WAITING);
  EXPECT_EQ(host.refusedGuests(), 1);
  EXPECT_NE(host.lastRefusal().find(GetParam().text), std::string::npos) << host.lastRefusal();
  aRealGuestPlays(host, {&stranger});
}

// Each row changes one field against the host's hello, for example digest 43 against 42, so the
// reason found can come from that field alone.
INSTANTIATE_TEST_SUITE_P(Link, WrongHelloTest,
                         ::testing::Values(WrongHello{"OtherData", helloWith(43), "data files"},
                                           WrongHello{"OtherVersion", otherVersion(), "another version"},
                                           WrongHello{"OtherProtocol", otherProtocol(), "protocol"}),
                         [](const ::testing::TestParamInfo<WrongHello>& info) { return info.param.name; });

// Strangers that connect and never say hello: the host forgets them and waits on.
struct Stranger {
  const char* name;
  // Runs once, after the client has connected. It is a plain function pointer, so the lambdas in
  // the table below cannot capture anything.
  void (*act)(nettest::EnetClient& client);
};

class StrangerTest : public ::testing::TestWithParam<Stranger> {};

TEST_P(StrangerTest, LeavesTheHostWaitingForARealGuest) {
  NetLink host(helloWith(42));
  std::string error;
  ASSERT_EQ(host.host(0, 1234, error), 0) << error;
  // Kept until the test ends, so a stranger that stays is not destroyed before the real guest
  // joins.
  auto client = std::make_unique<nettest::EnetClient>();
  client->start(host.port());
  ASSERT_TRUE(pump({&host}, [&] { return client->service(); }));
  GetParam().act(*client);
  // The result is ignored on purpose. A stranger that stays connected may never meet the
  // condition, and then this simply gives the host 300 ms with it. The client is serviced first in
  // every round, so its leaving or its messages can go out.
  pump({&host}, [&] { return !client->service() && host.droppedConnections() > 0; }, 300);
  EXPECT_EQ(host.state(), LinkState::WAITING);
  aRealGuestPlays(host);
}

INSTANTIATE_TEST_SUITE_P(
    Link, StrangerTest,
    ::testing::Values(Stranger{"LeavesBeforeItsHello", [](nettest::EnetClient& c) { c.leave(); }},
                      Stranger{"VanishesBeforeItsHello", [](nettest::EnetClient& c) { c.vanish(); }},
                      Stranger{"SaysSomethingElse",
                               [](nettest::EnetClient& c) {
                                 // A well-formed message that comes before any hello, followed by
                                 // three bytes that are no message at all: neither may count as a
                                 // greeting.
                                 NetMessage inputs;
                                 inputs.type = NetType::INPUTS;
                                 c.sendReliable(encodeMessage(inputs));
                                 c.sendReliable({1, 2, 3});
                               }},
                      Stranger{"StaysWithoutAWord", [](nettest::EnetClient&) {}}),
    [](const ::testing::TestParamInfo<Stranger>& info) { return info.param.name; });

TEST(NetLink, AConnectionThatSaysNoHelloIsDroppedAfterItsTime) {
  NetLink host(helloWith(42));
  std::string error;
  ASSERT_EQ(host.host(0, 1234, error), 0) << error;
  nettest::EnetClient client;
  client.start(host.port());
  ASSERT_TRUE(pump({&host}, [&] { return client.service(); }));
  const Clock::time_point connected = Clock::now();
  // pump services only NetLinks, so the raw client has to be serviced inside the condition, or it
  // would never notice that it was dropped.
  ASSERT_TRUE(pump({&host}, [&] { client.service(); return client.disconnected(); }, 3 * NetLink::HELLO_WAIT_MS));
  // The lower bound shows that the host really waited and did not drop the client at once. The
  // clock was read only after the client had seen itself connected, so the measured time can fall
  // a little short of the host's own wait; the 100 ms allow for that.
  EXPECT_GE(Clock::now() - connected, std::chrono::milliseconds(NetLink::HELLO_WAIT_MS - 100));
  EXPECT_EQ(host.droppedConnections(), 1);
  EXPECT_NE(host.lastRefusal().find("no hello"), std::string::npos) << host.lastRefusal();
  EXPECT_EQ(host.state(), LinkState::WAITING);
}

// Connections that never finish (their source passed the address check, then never answered
// ENet), from many ports at once: the real guest still gets in.
TEST(NetLink, HalfOpenConnectionsNeverKeepTheGuestOut) {
  NetLink host(helloWith(42));
  std::string error;
  ASSERT_EQ(host.host(0, 1234, error), 0) << error;
  // The same connect datagram is reused for every source; what tells the sources apart is the
  // socket each one sends from. An empty datagram would make the test pass without trying
  // anything, hence the check.
  const std::vector<std::uint8_t> connect = nettest::enetConnectDatagram();
  ASSERT_FALSE(connect.empty());
  std::vector<std::unique_ptr<nettest::UdpSource>> sources;
  sources.reserve(3 * NetLink::MAX_CONNECTIONS);
  // Three times as many sources as the host has connections. Each first sends a connect without
  // having passed the address check, then a knock to ask for a challenge.
  for (int i = 0; i < 3 * NetLink::MAX_CONNECTIONS; ++i) {
    sources.push_back(std::make_unique<nettest::UdpSource>());
    sources.back()->sendTo(host.port(), connect);
    sources.back()->sendTo(host.port(), AddressCheck::knock());
  }
  int answered = 0;
  // Each challenge is answered with its echo and then a new connect, in that order, because the
  // connect should arrive from a source that has already passed. Everything else the host sends is
  // read and skipped, so ENet's handshake stays unfinished and the connection half-open. The
  // result is not checked: the real guest must get in however many sources came this far.
  pump({&host}, [&] {
    for (auto& s : sources) {
      for (const auto& d : s->drain()) {
        if (AddressCheck::kindOf(d.data(), d.size()) != AddressCheck::Kind::CHALLENGE) continue;
        s->sendTo(host.port(), AddressCheck::echoOf(d.data()));
        s->sendTo(host.port(), connect);
        ++answered;
      }
    }
    return answered == static_cast<int>(sources.size());
  }, 1000);
  // And as many again that never passed the check.
  for (int i = 0; i < 3 * NetLink::MAX_CONNECTIONS; ++i) nettest::UdpSource().sendTo(host.port(), connect);
  // The condition never holds, so this just services the host for 100 ms and lets it work through
  // the waiting datagrams before the real guest joins.
  pump({&host}, [] { return false; }, 100);
  aRealGuestPlays(host);
}

// A source that never answers: whatever it sends, it gets back at most twice as many bytes.
struct Unanswered {
  // The datagrams come from a function so that they are built when the test runs, not when the
  // table of cases is set up.
  const char* name;
  std::vector<std::vector<std::uint8_t>> (*datagrams)();
};

// googletest finds this through the argument's namespace and prints the name; without it, a case
// would be shown as raw bytes.
void PrintTo(const Unanswered& u, std::ostream* os) { *os << u.name; }

class UnansweredSource : public ::testing::TestWithParam<Unanswered> {};

TEST_P(UnansweredSource, GetsAtMostTwiceWhatItSent) {
  NetLink host(helloWith(42));
  std::string error;
  ASSERT_EQ(host.host(0, 1234, error), 0) << error;
  nettest::UdpSource source;
  // Everything is sent up front and nothing afterwards, so all that comes back is set against this
  // fixed amount.
  for (const auto& d : GetParam().datagrams()) source.sendTo(host.port(), d);
  // Long enough for ENet to have resent a connection's answer three times.
  pump({&host}, [&] {
    source.drain();
    return false;
  }, 2500);
  // Picks up what arrived during the last round of servicing, after the condition had run.
  source.drain();
  // The limit is on the totals, not on each datagram: 100 bytes sent allow 200 back, in however
  // many pieces. A UDP sender can give a false source address, so replies to an unproven one have
  // to stay in proportion.
  EXPECT_LE(source.receivedBytes(), 2 * source.sentBytes()) << "sent " << source.sentBytes();
}

using Datagrams = std::vector<std::vector<std::uint8_t>>;

INSTANTIATE_TEST_SUITE_P(
    Link, UnansweredSource,
    ::testing::Values(Unanswered{"OneConnect", [] { return Datagrams{nettest::enetConnectDatagram()}; }},
                      Unanswered{"ConnectsAndKnocks",
                                 [] {
                                   // Repeats the pair, so a second connect arrives after a knock
                                   // whose challenge was never echoed: knocking alone must not
                                   // open the way to larger answers.
                                   return Datagrams{nettest::enetConnectDatagram(), AddressCheck::knock(),
                                                    nettest::enetConnectDatagram(), AddressCheck::knock()};
                                 }},
                      Unanswered{"ManyKnocks", [] { return Datagrams(50, AddressCheck::knock()); }},
                      Unanswered{"Garbage", [] { return Datagrams{{1, 2, 3}, std::vector<std::uint8_t>(400, 0xff)}; }}),
    [](const ::testing::TestParamInfo<Unanswered>& info) { return info.param.name; });

TEST(NetLink, ASecondGuestIsTurnedAwayAndTheFirstPlaysOn) {
  Pair pair(helloWith(42));
  ASSERT_TRUE(pump({&pair.host, &pair.guest}, [&] { return pair.settled(); }));
  NetLink second(helloWith(42));
  std::string error;
  ASSERT_EQ(second.join("127.0.0.1", pair.host.port(), error), 0);
  // The first pair is serviced too, so its link stays active while the second guest is refused.
  ASSERT_TRUE(pump({&pair.host, &pair.guest, &second}, [&] { return second.state() == LinkState::CLOSED; }));
  EXPECT_NE(second.closeText().find("already has a guest"), std::string::npos) << second.closeText();
  EXPECT_EQ(pair.host.refusedGuests(), 1);

  NetInputs in;
  in.inputs = {{4, 0}};
  pair.guest.sendInputs(in);
  NetInputs got;
  // Being CONNECTED is not enough: a new packet from the first guest must still reach the host
  // after the refusal.
  EXPECT_TRUE(pump({&pair.host, &pair.guest}, [&] { return pair.host.takeInputs(got); }));
  EXPECT_EQ(pair.host.state(), LinkState::CONNECTED);
}

TEST(NetLink, TheGoodbyeTellsTheOtherSideWhy) {
  // A fresh pair for each code, because a closed link cannot show a second goodbye.
  for (CloseCode code : {CLOSE_DONE, CLOSE_LEFT, CLOSE_DESYNC}) {
    Pair pair(helloWith(42));
    ASSERT_TRUE(pump({&pair.host, &pair.guest}, [&] { return pair.settled(); }));
    pair.guest.close(code, 500);
    // Only the host is serviced from here on, so the goodbye must have left the guest during
    // close(). Without it the host could only report a lost connection, with another code.
    ASSERT_TRUE(pump({&pair.host}, [&] { return pair.host.state() == LinkState::CLOSED; }));
    EXPECT_EQ(pair.host.closeCode(), code);
    if (code == CLOSE_LEFT) {
      EXPECT_EQ(pair.host.closeText(), "the other player left");
    }
  }
}

TEST(NetLink, AGuestThatGoesSilentIsLostAfterTheTimeout) {
  NetLink host(helloWith(42));
  std::string error;
  ASSERT_EQ(host.host(0, 1, error), 0);
  // Held by pointer so that the guest can be destroyed in the middle of the test while the host
  // lives on.
  auto guest = std::make_unique<NetLink>(helloWith(42));
  ASSERT_EQ(guest->join("127.0.0.1", host.port(), error), 0);
  ASSERT_TRUE(pump({&host, guest.get()}, [&] { return guest->state() == LinkState::CONNECTED; }));
  guest.reset();  // gone without a word
  const Clock::time_point gone = Clock::now();
  ASSERT_TRUE(pump({&host}, [&] { return host.state() == LinkState::CLOSED; }, 3 * NetLink::TIMEOUT_MS));
  // The host may have last heard the guest somewhat before `gone` was read, so half the timeout is
  // the lower bound, with three timeouts as the upper one. An instant close would mean the host
  // had been told, or had not waited.
  EXPECT_GE(Clock::now() - gone, std::chrono::milliseconds(NetLink::TIMEOUT_MS / 2));
  EXPECT_EQ(host.closeCode(), CLOSE_LOST);
  EXPECT_EQ(host.closeText(), "the connection was lost");
}

// A host busy for longer than the timeout (starting its engine, say) while the guest's packets
// wait in its socket: what waited counts as heard, and the link stays.
TEST(NetLink, PacketsThatWaitedWhileTheHostWasBusyCountAsHeard) {
  Pair pair(helloWith(42));
  ASSERT_TRUE(pump({&pair.host, &pair.guest}, [&] { return pair.settled(); }));
  // A second longer than the timeout, so a host that went by the clock alone would give the guest
  // up.
  const Clock::time_point busy_until = Clock::now() + std::chrono::milliseconds(NetLink::TIMEOUT_MS + 1000);
  NetInputs in;
  // Only the guest is serviced; its packets gather in the host's socket unread.
  while (Clock::now() < busy_until) {
    pair.guest.sendInputs(in);
    pair.guest.service(100);
  }
  // One call that does not wait has to read the backlog before it judges the silence. Judging
  // first would close the link here.
  pair.host.service(0);
  EXPECT_EQ(pair.host.state(), LinkState::CONNECTED) << pair.host.closeText();
  NetInputs got;
  EXPECT_TRUE(pair.host.takeInputs(got));
}

TEST(NetLink, NobodyAtThePortMeansTheHostCannotBeReached) {
  NetLink guest(helloWith(42));
  std::string error;
  // join() returns 0 because it only starts the attempt. That nobody answers shows later, as a
  // link that goes to CLOSED.
  ASSERT_EQ(guest.join("127.0.0.1", 1, error), 0);  // nobody listens on port 1
  ASSERT_TRUE(pump({&guest}, [&] { return guest.state() == LinkState::CLOSED; }, 4 * NetLink::TIMEOUT_MS));
  EXPECT_EQ(guest.closeText(), "cannot reach the host");
}

// A guest of its own making: a correct hello, then payloads our decoder must refuse.
TEST(NetLink, GarbageFromTheGuestIsDroppedAndCountedAndTheLinkStays) {
  NetLink host(helloWith(42));
  std::string error;
  ASSERT_EQ(host.host(0, 1, error), 0);
  nettest::EnetClient client;
  client.start(host.port());
  // The raw client knows nothing of the game's handshake, so the test encodes the hello itself.
  NetMessage hello;
  hello.type = NetType::HELLO;
  hello.hello = helloWith(42);
  // service() can return true in many rounds, but the hello must go out once: a repeated one
  // counts as garbage further down.
  bool sent_hello = false;
  ASSERT_TRUE(pump({&host}, [&] {
    if (client.service() && !sent_hello) {
      client.sendReliable(encodeMessage(hello));
      sent_hello = true;
    }
    return host.state() == LinkState::CONNECTED;
  }));

  NetMessage inputs;
  inputs.type = NetType::INPUTS;
  inputs.inputs.inputs = {{1, 0}};
  std::vector<std::uint8_t> bad_key = encodeMessage(inputs);
  // Inputs start at byte 10 with four bytes each, the held keys first and low byte first. Byte 11
  // is thus the high byte of the first held keys, and 0x0001 becomes 0xff01.
  bad_key[11] = 0xff;
  std::vector<std::uint8_t> far_frame = encodeMessage(inputs);
  // The top byte of the first frame, which lifts it to 0x40000000 or more.
  far_frame[8] = 0x40;
  std::vector<std::uint8_t> cut = encodeMessage(inputs);
  // Takes three bytes off the checksum at the end.
  cut.resize(cut.size() - 3);
  // Six payloads, so the drop count must rise by six. The last is a valid hello that merely comes
  // too late: decoding well is not enough.
  const std::vector<std::vector<std::uint8_t>> garbage = {{}, {1, 2, 3}, bad_key, far_frame, cut, encodeMessage(hello)};
  const long dropped_before = host.dropped();
  for (const auto& g : garbage) client.sendReliable(g);
  // Reliable ENet packets arrive in order, so once this good one comes out, the garbage before it
  // has been dealt with and the count is final.
  client.sendReliable(encodeMessage(inputs));
  NetInputs got;
  ASSERT_TRUE(pump({&host}, [&] { return client.service() && host.takeInputs(got); }));
  EXPECT_EQ(got.inputs, inputs.inputs.inputs);
  EXPECT_EQ(host.dropped() - dropped_before, static_cast<long>(garbage.size()));
  EXPECT_EQ(host.state(), LinkState::CONNECTED);
  // The good packet must have been the only one queued; a second would mean that some garbage got
  // through as inputs.
  NetInputs more;
  EXPECT_FALSE(host.takeInputs(more));
}

}  // namespace
