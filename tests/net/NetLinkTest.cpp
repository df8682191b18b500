// The link on loopback, both ends in this process: the handshake and its refusals, one guest
// only, inputs both ways, goodbyes and silence, and a guest that sends garbage after its hello.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/NetLink.h"

namespace {

using Clock = std::chrono::steady_clock;

// Services every link until `done` holds or `limit_ms` passes; false on the time limit.
bool pump(const std::vector<NetLink*>& links, const std::function<bool()>& done, int limit_ms = 3000) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (!done()) {
    if (Clock::now() > until) return false;
    for (NetLink* p : links) p->service(2);
  }
  return true;
}

NetHello helloWith(std::uint64_t digest) {
  NetHello h;
  h.data_digest = digest;
  return h;
}

struct Pair {
  NetLink host{helloWith(42)};
  NetLink guest;
  explicit Pair(const NetHello& guest_hello) : guest(guest_hello) {
    std::string error;
    EXPECT_EQ(host.host(0, 1234, error), 0) << error;
    EXPECT_EQ(guest.join("127.0.0.1", host.port(), error), 0) << error;
  }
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

  NetInputs to_host;
  to_host.first_frame = 3;
  to_host.inputs = {{1, 0}, {3, 2}};
  to_host.frame = 4;
  pair.guest.sendInputs(to_host);
  NetInputs to_guest;
  to_guest.ack = 2;
  pair.host.sendInputs(to_guest);
  NetInputs at_host, at_guest;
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

struct Mismatch {
  const char* name;
  NetHello guest;
  const char* text;
};

class HandshakeRefusal : public ::testing::TestWithParam<Mismatch> {};

TEST_P(HandshakeRefusal, EndsBothSidesWithTheReason) {
  Pair pair(GetParam().guest);
  ASSERT_TRUE(pump({&pair.host, &pair.guest}, [&] {
    return pair.host.state() == LinkState::CLOSED && pair.guest.state() == LinkState::CLOSED;
  }));
  EXPECT_EQ(pair.host.closeCode(), CLOSE_REFUSED);
  EXPECT_EQ(pair.guest.closeCode(), CLOSE_REFUSED);
  EXPECT_NE(pair.host.closeText().find(GetParam().text), std::string::npos) << pair.host.closeText();
  EXPECT_NE(pair.guest.closeText().find(GetParam().text), std::string::npos) << pair.guest.closeText();
}

NetHello otherProtocol() {
  NetHello h = helloWith(42);
  h.protocol = NET_PROTOCOL_VERSION + 1;
  return h;
}
NetHello otherVersion() {
  NetHello h = helloWith(42);
  h.game_version = "pounce 0.1";
  return h;
}

INSTANTIATE_TEST_SUITE_P(Link, HandshakeRefusal,
                         ::testing::Values(Mismatch{"OtherData", helloWith(43), "data files"},
                                           Mismatch{"OtherVersion", otherVersion(), "another version"},
                                           Mismatch{"OtherProtocol", otherProtocol(), "protocol"}),
                         [](const ::testing::TestParamInfo<Mismatch>& info) { return info.param.name; });

TEST(NetLink, ASecondGuestIsTurnedAwayAndTheFirstPlaysOn) {
  Pair pair(helloWith(42));
  ASSERT_TRUE(pump({&pair.host, &pair.guest}, [&] { return pair.settled(); }));
  NetLink second(helloWith(42));
  std::string error;
  ASSERT_EQ(second.join("127.0.0.1", pair.host.port(), error), 0);
  ASSERT_TRUE(pump({&pair.host, &pair.guest, &second}, [&] { return second.state() == LinkState::CLOSED; }));
  EXPECT_NE(second.closeText().find("already has a guest"), std::string::npos) << second.closeText();
  EXPECT_EQ(pair.host.refusedGuests(), 1);

  NetInputs in;
  in.inputs = {{4, 0}};
  pair.guest.sendInputs(in);
  NetInputs got;
  EXPECT_TRUE(pump({&pair.host, &pair.guest}, [&] { return pair.host.takeInputs(got); }));
  EXPECT_EQ(pair.host.state(), LinkState::CONNECTED);
}

TEST(NetLink, TheGoodbyeTellsTheOtherSideWhy) {
  for (CloseCode code : {CLOSE_DONE, CLOSE_LEFT, CLOSE_DESYNC}) {
    Pair pair(helloWith(42));
    ASSERT_TRUE(pump({&pair.host, &pair.guest}, [&] { return pair.settled(); }));
    pair.guest.close(code, 500);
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
  auto guest = std::make_unique<NetLink>(helloWith(42));
  ASSERT_EQ(guest->join("127.0.0.1", host.port(), error), 0);
  ASSERT_TRUE(pump({&host, guest.get()}, [&] { return guest->state() == LinkState::CONNECTED; }));
  guest.reset();  // gone without a word
  const Clock::time_point gone = Clock::now();
  ASSERT_TRUE(pump({&host}, [&] { return host.state() == LinkState::CLOSED; }, 3 * NetLink::TIMEOUT_MS));
  EXPECT_GE(Clock::now() - gone, std::chrono::milliseconds(NetLink::TIMEOUT_MS / 2));
  EXPECT_EQ(host.closeCode(), CLOSE_LOST);
  EXPECT_EQ(host.closeText(), "the connection was lost");
}

TEST(NetLink, NobodyAtThePortMeansTheHostCannotBeReached) {
  NetLink guest(helloWith(42));
  std::string error;
  ASSERT_EQ(guest.join("127.0.0.1", 1, error), 0);  // nobody listens on port 1
  ASSERT_TRUE(pump({&guest}, [&] { return guest.state() == LinkState::CLOSED; }, 4 * NetLink::TIMEOUT_MS));
  EXPECT_EQ(guest.closeText(), "cannot reach the host");
}

// A guest of its own making: a correct hello, then payloads our decoder must refuse.
TEST(NetLink, GarbageFromTheGuestIsDroppedAndCountedAndTheLinkStays) {
  NetLink host(helloWith(42));
  std::string error;
  ASSERT_EQ(host.host(0, 1, error), 0);
  ENetHost* p_client = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_NE(p_client, nullptr);
  p_client->checksum = enet_crc32;
  ENetAddress address;
  enet_address_set_host(&address, "127.0.0.1");
  address.port = host.port();
  ENetPeer* p_peer = enet_host_connect(p_client, &address, 2, 0);
  auto sendRaw = [&](const std::vector<std::uint8_t>& bytes) {
    enet_peer_send(p_peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(p_client);
  };
  auto serviceClient = [&] {
    ENetEvent event;
    while (enet_host_service(p_client, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    return true;
  };
  NetMessage hello;
  hello.type = NetType::HELLO;
  hello.hello = helloWith(42);
  bool sent_hello = false;
  ASSERT_TRUE(pump({&host}, [&] {
    serviceClient();
    if (!sent_hello && p_peer->state == ENET_PEER_STATE_CONNECTED) {
      sendRaw(encodeMessage(hello));
      sent_hello = true;
    }
    return host.state() == LinkState::CONNECTED;
  }));

  NetMessage inputs;
  inputs.type = NetType::INPUTS;
  inputs.inputs.inputs = {{1, 0}};
  std::vector<std::uint8_t> bad_key = encodeMessage(inputs);
  bad_key[11] = 0xff;
  std::vector<std::uint8_t> far_frame = encodeMessage(inputs);
  far_frame[8] = 0x40;
  std::vector<std::uint8_t> cut = encodeMessage(inputs);
  cut.resize(cut.size() - 3);
  const std::vector<std::vector<std::uint8_t>> garbage = {{}, {1, 2, 3}, bad_key, far_frame, cut, encodeMessage(hello)};
  for (const auto& g : garbage) sendRaw(g);
  sendRaw(encodeMessage(inputs));
  NetInputs got;
  ASSERT_TRUE(pump({&host}, [&] { return serviceClient() && host.takeInputs(got); }));
  EXPECT_EQ(got.inputs, inputs.inputs.inputs);
  EXPECT_EQ(host.dropped(), static_cast<long>(garbage.size()));
  EXPECT_EQ(host.state(), LinkState::CONNECTED);
  NetInputs more;
  EXPECT_FALSE(host.takeInputs(more));
  enet_host_destroy(p_client);
}

}  // namespace
