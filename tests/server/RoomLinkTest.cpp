// RoomLink through a room of a RoomServer in this process: the two links meet directly or
// through the relay and carry inputs either way; strangers who punch with a wrong secret or
// connect to the host first are not taken for the other player; a refusal and a leaving
// player are told with their reasons.
#include <gtest/gtest.h>
#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RoomServer.h"
#include "net/RoomLink.h"
#include "protocol/RoomMessage.h"

namespace {

// Runs a room server and its links from the test's own thread: pump services the server and each
// listed link in turn until the condition holds, or gives up with false after ms milliseconds. The
// fixture opens the server, open() starts a host and pumps until it has a room code, and a guest
// started with that code is pumped together with the host until both are connected. A link left
// out of the list is not serviced by pump, so one that still has to act must be in it.
bool pump(RoomServer& server, const std::vector<RoomLink*>& links, const std::function<bool()>& done, int ms = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    server.service(0);
    for (RoomLink* l : links) l->service(1);
    if (done()) return true;
  }
  return false;
}

class RoomLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RoomServer::Settings s;
    s.bind = "127.0.0.1";
    // Port 0 lets the system pick a free port; request() reads the real one back from
    // server->port().
    s.port = 0;
    s.ws_port = 0;
    server = std::make_unique<RoomServer>(s);
    std::string error;
    ASSERT_EQ(server->open(error), 0) << error;
  }
  // An empty code asks for a new room, as open() does; any other names the room to join.
  RoomRequest request(const std::string& code, bool no_direct) const {
    RoomRequest r;
    r.server = "127.0.0.1";
    r.port = server->port();
    r.code = code;
    r.no_direct = no_direct;
    return r;
  }
  // The host's room code once the server gave it.
  std::string open(RoomLink& host, bool no_direct = false) {
    std::string error;
    // EXPECT, not ASSERT, because a fatal check cannot be used in a function that returns a value.
    // If the start or the wait fails, the code comes back empty.
    EXPECT_EQ(host.start(request("", no_direct), 77, error), 0) << error;
    pump(*server, {&host}, [&] { return !host.roomCode().empty(); });
    return host.roomCode();
  }
  static bool connected(RoomLink& l) { return l.state() == LinkState::CONNECTED; }

  NetHello hello;
  // The links are locals of the test bodies, so they are destroyed before this server unless a
  // test resets it itself.
  std::unique_ptr<RoomServer> server;
};

// One frame's input, with first_frame and frame both set to the given number, so the receiver can
// tell whose message it got.
NetInputs inputs(std::uint32_t frame) {
  NetInputs in;
  in.first_frame = frame;
  in.inputs.push_back(PlayerInput{1, 0});
  in.frame = frame;
  return in;
}

TEST_F(RoomLinkTest, DirectOrRelayedTheLinksShakeHandsAndCarryInputs) {
  struct Case {
    const char* name;
    bool host_no_direct;
    bool guest_no_direct;
    const char* path;
  };
  // One side that will not go direct is enough to have both relayed, whichever side it is.
  for (const Case& c : {Case{"direct", false, false, "direct"}, Case{"guest relays", false, true, "relayed"},
                        Case{"host relays", true, false, "relayed"}}) {
    RoomLink host(hello);
    RoomLink guest(hello);
    const std::string code = open(host, c.host_no_direct);
    ASSERT_FALSE(code.empty()) << c.name;
    std::string error;
    ASSERT_EQ(guest.start(request(code, c.guest_no_direct), 0, error), 0) << error;
    ASSERT_TRUE(pump(*server, {&host, &guest}, [&] { return connected(host) && connected(guest); }))
        << c.name << ": " << host.closeText() << " / " << guest.closeText();
    EXPECT_EQ(host.pathText(), c.path) << c.name;
    EXPECT_EQ(guest.pathText(), c.path) << c.name;
    // The guest started with seed 0, so 77 can only have come from the host, which open() started
    // with it.
    EXPECT_EQ(guest.seed(), 77u) << c.name << ": the guest has not the host's seed";
    EXPECT_TRUE(host.isHost());
    EXPECT_FALSE(guest.isHost());
    // The two sides send different frames, 5 and 9, so a link handed its own inputs back would be
    // noticed.
    host.sendInputs(inputs(5));
    guest.sendInputs(inputs(9));
    NetInputs got_host;
    NetInputs got_guest;
    ASSERT_TRUE(pump(*server, {&host, &guest}, [&] { return guest.takeInputs(got_guest) && host.takeInputs(got_host); }))
        << c.name;
    EXPECT_EQ(got_guest.first_frame, 5u) << c.name;
    EXPECT_EQ(got_host.first_frame, 9u) << c.name;
    // All three cases share one server, yet 1 is expected in the second and again in the third, so
    // the counter must fall back when a relayed room ends and is no running total.
    EXPECT_EQ(server->counters().relayed, std::string(c.path) == "relayed" ? 1 : 0) << c.name;
    // The host leaves: the guest hears it as a player leaving, directly or through the server.
    host.close(CLOSE_LEFT, 300);
    // The host is no longer in the list: its close() must have got the news out by itself.
    ASSERT_TRUE(pump(*server, {&guest}, [&] { return guest.state() == LinkState::CLOSED; })) << c.name;
    EXPECT_EQ(guest.closeText(), "the other player left") << c.name;
    guest.close(CLOSE_LEFT, 100);
    // Waits until the server has dropped the room, so the next case starts with no room open.
    ASSERT_TRUE(pump(*server, {}, [&] { return server->counters().rooms_open == 0; })) << c.name;
  }
}

TEST_F(RoomLinkTest, StrangersWithoutTheRoomsSecretAreNotThePlayer) {
  RoomLink host(hello);
  const std::string code = open(host);
  ASSERT_FALSE(code.empty());
  RoomLink guest(hello);
  std::string error;
  ASSERT_EQ(guest.start(request(code, false), 0, error), 0) << error;
  // While the two punch, a stranger punches the host with made-up secrets, as either role and
  // saying it heard the host, from the socket it then connects from.
  ENetHost* p_stranger = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_NE(p_stranger, nullptr);
  // ENet discards datagrams whose checksum does not match, so the stranger must use the host's
  // checksum to be heard at all.
  p_stranger->checksum = enet_crc32;
  ENetAddress to;
  enet_address_set_host_ip(&to, "127.0.0.1");
  to.port = host.port();
  // The condition is never true, so this simply runs the links for 30 ms and its false result
  // means nothing.
  pump(*server, {&host, &guest}, [] { return false; }, 30);
  for (std::uint64_t token = 1; token <= 40; ++token) {
    RoomPunch punch;
    punch.from = token % 2 == 0 ? RoomRole::GUEST : RoomRole::HOST;
    punch.heard = true;
    // The product wraps in unsigned 64-bit arithmetic; as the multiplier is odd, the 40 tokens all
    // differ.
    punch.token = token * 0x9E3779B97F4A7C15ull;
    const std::vector<std::uint8_t> bytes = encodeRoomPunch(punch);
    ENetBuffer buffer;
    // ENetBuffer takes a non-const pointer, though sending only reads the bytes.
    buffer.data = const_cast<std::uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    // Sent straight through the socket, outside ENet's protocol, but from the same address the
    // connect below uses.
    enet_socket_send(p_stranger->socket, &to, &buffer, 1);
  }
  enet_host_connect(p_stranger, &to, 2, 0);
  bool stranger_dropped = false;
  bool stranger_in = false;
  ENetEvent event;
  ASSERT_TRUE(pump(*server, {&host, &guest}, [&] {
    while (enet_host_service(p_stranger, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) stranger_in = true;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) stranger_dropped = true;
      // A received packet belongs to the caller and would leak if not destroyed.
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    // The players being connected is not enough: a stranger whose ENet connection came up must
    // also have been dropped. One that never got in needs no drop.
    return connected(host) && connected(guest) && (stranger_dropped || !stranger_in);
  })) << host.closeText() << " / " << guest.closeText();
  enet_host_destroy(p_stranger);
  EXPECT_EQ(host.pathText(), "direct");
  EXPECT_EQ(guest.seed(), 77u);
  // Whether the stranger's connection comes up depends on timing, so a refusal is required only
  // when it did.
  EXPECT_GE(host.refusedGuests(), stranger_in ? 1 : 0);
}

TEST_F(RoomLinkTest, RefusalsAndALostServerAreToldWithTheirReasons) {
  RoomLink nobody(hello);
  std::string error;
  // start() succeeds even though nobody opened this room; the refusal arrives later and closes the
  // link.
  ASSERT_EQ(nobody.start(request("KQ7MP", false), 0, error), 0) << error;
  ASSERT_TRUE(pump(*server, {&nobody}, [&] { return nobody.state() == LinkState::CLOSED; }));
  EXPECT_EQ(nobody.closeText(), "no such room");

  // A relayed match whose server goes away ends; the link says why.
  RoomLink host(hello);
  RoomLink guest(hello);
  // The host refuses the direct way, which makes the match relayed although the guest would allow
  // it.
  const std::string code = open(host, true);
  ASSERT_EQ(guest.start(request(code, false), 0, error), 0) << error;
  ASSERT_TRUE(pump(*server, {&host, &guest}, [&] { return connected(host) && connected(guest); }));
  server->close(0);
  server.reset();
  // pump needs a live server, so the guest is serviced alone here, for at most 5 seconds.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until && guest.state() != LinkState::CLOSED) guest.service(5);
  EXPECT_EQ(guest.state(), LinkState::CLOSED);
  EXPECT_EQ(guest.closeText(), "the server closed");
}

}  // namespace
