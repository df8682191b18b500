// The room server in this process, against players and hostile clients played by the test on
// loopback addresses of their own: rooms, the introduction, the relay kept inside one room, the
// refusals, and the limits that keep a stranger from changing anything for the real players.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <random>
#include <vector>

#include "RoomServer.h"
#include "RoomTestClient.h"
#include "protocol/RoomCode.h"

namespace {

using roomtest::message;
using roomtest::pumpFor;
using roomtest::pumpUntil;
using roomtest::RoomTestClient;

RoomServer::Settings loopback(int max_rooms = 10, int expire_s = 600) {
  RoomServer::Settings s;
  s.bind = "127.0.0.1";
  s.port = 0;
  s.ws_port = 0;  // any free one: tests run side by side
  s.max_rooms = max_rooms;
  s.expire_s = expire_s;
  return s;
}

class RoomServerTest : public ::testing::Test {
 protected:
  void open(const RoomServer::Settings& settings) {
    server = std::make_unique<RoomServer>(settings);
    std::string error;
    ASSERT_EQ(server->open(error), 0) << error;
  }
  std::unique_ptr<RoomTestClient> client(const std::string& ip = "127.0.0.1") {
    auto c = std::make_unique<RoomTestClient>(server->port(), ip);
    RoomTestClient* p = c.get();
    EXPECT_TRUE(pumpUntil(*server, {p}, [p] { return p->connected; })) << "no connection from " << ip;
    return c;
  }
  // A client that created a room; its code.
  std::string create(RoomTestClient& c, RoomAddress local = RoomAddress()) {
    RoomMessage m = message(RoomType::CREATE);
    m.local = local;
    c.send(m);
    EXPECT_TRUE(pumpUntil(*server, {&c}, [&c] { return c.last(RoomType::ROOM) != nullptr; }));
    return c.last(RoomType::ROOM) != nullptr ? c.last(RoomType::ROOM)->code : "";
  }
  // What the server answered a join: REFUSED's reason, or the pairing.
  const RoomMessage* join(RoomTestClient& c, const std::string& code, RoomAddress local = RoomAddress()) {
    RoomMessage m = message(RoomType::JOIN, code);
    m.local = local;
    c.send(m);
    pumpUntil(*server, {&c}, [&c] { return c.last(RoomType::PAIRED) || c.last(RoomType::REFUSED); });
    return c.last(RoomType::PAIRED) ? c.last(RoomType::PAIRED) : c.last(RoomType::REFUSED);
  }
  RoomMessage data(std::uint8_t byte, std::size_t size = 20) {
    RoomMessage m = message(RoomType::DATA);
    m.payload.assign(size, byte);
    return m;
  }
  std::unique_ptr<RoomServer> server;
};

TEST_F(RoomServerTest, IntroducesTheTwoAndRelaysOnlyInsideTheirRoom) {
  open(loopback());
  auto a = client("127.0.0.1");
  auto b = client("127.0.0.2");
  auto c = client("127.0.0.3");
  auto d = client("127.0.0.4");
  const RoomAddress a_local{0x7F000001, a->port()};
  const std::string code = create(*a, a_local);
  ASSERT_TRUE(isRoomCode(code)) << code;
  // b reports somebody else's public address as its own: it must not reach a.
  const RoomMessage* b_paired = join(*b, code, {0x08080808, 53});
  ASSERT_NE(b_paired, nullptr);
  ASSERT_EQ(b_paired->type, RoomType::PAIRED);
  ASSERT_TRUE(pumpUntil(*server, {a.get()}, [&] { return a->last(RoomType::PAIRED) != nullptr; }));
  const RoomMessage a_paired = *a->last(RoomType::PAIRED);
  EXPECT_EQ(a_paired.role, RoomRole::HOST);
  EXPECT_EQ(b_paired->role, RoomRole::GUEST);
  EXPECT_EQ(a_paired.token, b_paired->token);
  EXPECT_NE(a_paired.token, 0u);
  EXPECT_EQ(a_paired.seen, (RoomAddress{b->ip(), b->port()}));
  EXPECT_EQ(b_paired->seen, (RoomAddress{a->ip(), a->port()}));
  EXPECT_EQ(b_paired->local, a_local);
  EXPECT_FALSE(a_paired.local.present()) << "a public address reported as local was passed on";

  const std::string other = create(*c);
  ASSERT_EQ(join(*d, other)->type, RoomType::PAIRED);
  ASSERT_NE(other, code);

  // Nothing is carried before a member asks for the relay.
  a->send(data(1), false);
  pumpFor(*server, {a.get(), b.get(), c.get(), d.get()}, 100);
  EXPECT_EQ(b->count(RoomType::DATA), 0);

  b->send(message(RoomType::USE_RELAY));
  ASSERT_TRUE(pumpUntil(*server, {a.get(), b.get(), c.get(), d.get()},
                        [&] { return a->last(RoomType::RELAYED) && b->last(RoomType::RELAYED); }));
  EXPECT_EQ(c->count(RoomType::RELAYED), 0);
  for (int i = 0; i < 10; ++i) a->send(data(2), false);
  b->send(data(3), true);
  ASSERT_TRUE(pumpUntil(*server, {a.get(), b.get(), c.get(), d.get()},
                        [&] { return b->count(RoomType::DATA) == 10 && a->count(RoomType::DATA) == 1; }));
  EXPECT_EQ(b->last(RoomType::DATA)->payload, data(2).payload);
  EXPECT_EQ(a->last(RoomType::DATA)->payload, data(3).payload);
  d->send(message(RoomType::USE_RELAY));
  d->send(data(4), false);
  ASSERT_TRUE(pumpUntil(*server, {a.get(), b.get(), c.get(), d.get()}, [&] { return c->count(RoomType::DATA) == 1; }));
  pumpFor(*server, {a.get(), b.get(), c.get(), d.get()}, 100);
  EXPECT_EQ(b->count(RoomType::DATA), 10) << "another room's data reached b";
  EXPECT_EQ(d->count(RoomType::DATA), 0);
  EXPECT_EQ(server->counters().relayed, 2);

  // One leaving tells the other with its code and frees the room.
  a->leave(2);
  ASSERT_TRUE(pumpUntil(*server, {a.get(), b.get()}, [&] { return b->last(RoomType::PEER_LEFT) != nullptr; }));
  EXPECT_EQ(b->last(RoomType::PEER_LEFT)->close_code, 2u);
  EXPECT_EQ(server->counters().rooms_open, 1);
  b->send(data(5), false);
  pumpFor(*server, {a.get(), b.get(), c.get(), d.get()}, 100);
  EXPECT_EQ(a->count(RoomType::DATA), 1);
}

TEST_F(RoomServerTest, RefusesFullUnknownExpiredAndBeyondItsRooms) {
  open(loopback(2, 1));
  auto host = client("127.0.0.1");
  const std::string code = create(*host);
  auto guest = client("127.0.0.2");
  ASSERT_EQ(join(*guest, code)->type, RoomType::PAIRED);
  struct Case {
    const char* what;
    std::string code;
    RoomRefusal refusal;
  };
  std::string unknown = code;
  unknown[0] = unknown[0] == 'A' ? 'B' : 'A';
  for (const Case& c : {Case{"a third player", code, RoomRefusal::FULL}, Case{"a code never given", unknown, RoomRefusal::UNKNOWN}}) {
    auto third = client("127.0.0.3");
    const RoomMessage* answer = join(*third, c.code);
    ASSERT_NE(answer, nullptr) << c.what;
    EXPECT_EQ(answer->type, RoomType::REFUSED) << c.what;
    EXPECT_EQ(answer->refusal, c.refusal) << c.what;
    EXPECT_TRUE(pumpUntil(*server, {third.get()}, [&] { return third->disconnected; })) << c.what;
  }

  // The second room of two: the third is refused; the second, never joined, expires.
  auto lonely = client("127.0.0.4");
  const std::string lonely_code = create(*lonely);
  auto one_too_many = client("127.0.0.5");
  one_too_many->send(message(RoomType::CREATE));
  ASSERT_TRUE(pumpUntil(*server, {one_too_many.get()}, [&] { return one_too_many->last(RoomType::REFUSED) != nullptr; }));
  EXPECT_EQ(one_too_many->last(RoomType::REFUSED)->refusal, RoomRefusal::SERVER_FULL);
  ASSERT_TRUE(pumpUntil(*server, {lonely.get(), host.get(), guest.get()},
                        [&] { return lonely->last(RoomType::REFUSED) != nullptr; }, 4000));
  EXPECT_EQ(lonely->last(RoomType::REFUSED)->refusal, RoomRefusal::EXPIRED);
  auto late = client("127.0.0.6");
  const RoomMessage* answer = join(*late, lonely_code);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->refusal, RoomRefusal::EXPIRED);
  // The paired room lives on.
  EXPECT_EQ(server->counters().rooms_open, 1);
}

TEST_F(RoomServerTest, AGameOfAnotherProtocolIsToldSoByName) {
  open(loopback());
  auto old = client("127.0.0.1");
  std::vector<std::uint8_t> create = encodeRoomMessage(message(RoomType::CREATE));
  create[4] = ROOM_PROTOCOL_VERSION - 1;
  old->sendBytes(create);
  ASSERT_TRUE(pumpUntil(*server, {old.get()}, [&] { return old->last(RoomType::REFUSED) != nullptr; }));
  EXPECT_EQ(old->last(RoomType::REFUSED)->refusal, RoomRefusal::PROTOCOL);
  EXPECT_TRUE(pumpUntil(*server, {old.get()}, [&] { return old->disconnected; }));
  EXPECT_EQ(server->counters().rooms_open, 0);
}

TEST_F(RoomServerTest, GuessingCodesIsStoppedForThatAddressOnly) {
  open(loopback());
  auto host = client("127.0.0.1");
  const std::string code = create(*host);
  std::mt19937 random(7);
  int refused_unknown = 0;
  for (int i = 0; i < SourceLimits::FAILED_JOINS_PER_MINUTE; ++i) {
    auto guesser = client("127.0.0.9");
    std::string guess;
    for (std::size_t k = 0; k < ROOM_CODE_LENGTH; ++k) guess += ROOM_CODE_ALPHABET[random() % 31];
    if (guess == code) continue;
    const RoomMessage* answer = join(*guesser, guess);
    refused_unknown += answer != nullptr && answer->refusal == RoomRefusal::UNKNOWN ? 1 : 0;
    pumpUntil(*server, {guesser.get()}, [&] { return guesser->disconnected; });
  }
  EXPECT_EQ(refused_unknown, SourceLimits::FAILED_JOINS_PER_MINUTE);
  // Now even the right code is refused to the guesser's address...
  auto guesser = client("127.0.0.9");
  const RoomMessage* answer = join(*guesser, code);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->type, RoomType::REFUSED);
  EXPECT_EQ(answer->refusal, RoomRefusal::TOO_MANY);
  // ...and the real guest still gets in.
  auto guest = client("127.0.0.2");
  EXPECT_EQ(join(*guest, code)->type, RoomType::PAIRED);
}

TEST_F(RoomServerTest, GarbageFloodsAndBadMessagesChangeNothingForThePlayers) {
  open(loopback());
  auto a = client("127.0.0.1");
  auto b = client("127.0.0.2");
  ASSERT_EQ(join(*b, create(*a))->type, RoomType::PAIRED);
  b->send(message(RoomType::USE_RELAY));
  ASSERT_TRUE(pumpUntil(*server, {a.get(), b.get()}, [&] { return a->last(RoomType::RELAYED) != nullptr; }));

  // Raw garbage from a stranger, some of it shaped as connection attempts: never an answer.
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(0x7F000007);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(0x7F000001);
  to.sin_port = htons(server->port());
  std::mt19937 random(3);
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::uint8_t> junk(2 + random() % 200);
    for (std::uint8_t& byte : junk) byte = static_cast<std::uint8_t>(random());
    if (i % 2 == 0) junk[0] = 0x0F, junk[1] = 0xFF;  // to the peer number of a new connection
    sendto(s, junk.data(), junk.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    if (i % 100 == 0) server->service(0);
  }
  // A connected stranger sends what only the server sends, and bad bytes.
  auto rude = client("127.0.0.8");
  for (int i = 0; i < RoomServer::BAD_MESSAGES; ++i) {
    if (i % 2 == 0) {
      rude->send(message(RoomType::PAIRED));
    } else {
      rude->sendBytes({'P', 'N', 'R', 'M', ROOM_PROTOCOL_VERSION, 5});
    }
  }
  ASSERT_TRUE(pumpUntil(*server, {a.get(), b.get(), rude.get()}, [&] { return rude->disconnected; }))
      << "a peer sending only bad messages is kept";
  // A member floods the relay: the other gets no more than the per-second allowance.
  for (int i = 0; i < 1000; ++i) a->send(data(6), false);
  pumpFor(*server, {a.get(), b.get()}, 300);
  EXPECT_LE(b->count(RoomType::DATA), RoomServer::PACKETS_PER_SECOND);
  EXPECT_GT(b->count(RoomType::DATA), 0);

  char reply[2048];
  timeval wait{0, 100000};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  EXPECT_LT(recv(s, reply, sizeof reply, 0), 0) << "the server answered garbage";
  close(s);

  // The players' room is as it was: the relay carries b's packets after the flood.
  const int before = a->count(RoomType::DATA);
  for (int i = 0; i < 5; ++i) b->send(data(7), false);
  ASSERT_TRUE(pumpUntil(*server, {a.get(), b.get()}, [&] { return a->count(RoomType::DATA) == before + 5; }));
  EXPECT_EQ(server->counters().rooms_open, 1);
  EXPECT_EQ(server->counters().relayed, 1);
}

// A bound loopback UDP socket of the test, with a receive timeout.
int udpSocket(std::uint32_t ip, int timeout_ms) {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(ip);
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) return -1;
  timeval wait{0, timeout_ms * 1000};
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return s;
}

std::uint16_t portOf(int s) {
  sockaddr_in at{};
  socklen_t size = sizeof at;
  getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
  return ntohs(at.sin_port);
}

// ENet answers a connection attempt, and answers again while it is not acknowledged. A source
// that never completes the round trip (a spoofed one) must get back at most twice the bytes of
// its one attempt: a real ENet CONNECT, caught on a socket of the test, is sent once from another.
TEST_F(RoomServerTest, AnUnansweredConnectionGetsAtMostTwiceItsBytes) {
  open(loopback());
  const int catcher = udpSocket(0x7F00000B, 2000);
  ASSERT_GE(catcher, 0);
  ENetHost* p_client = enet_host_create(nullptr, 1, 2, 0, 0);
  ASSERT_NE(p_client, nullptr);
  p_client->checksum = enet_crc32;
  ENetAddress to_catcher;
  enet_address_set_host_ip(&to_catcher, "127.0.0.11");
  to_catcher.port = portOf(catcher);
  enet_host_connect(p_client, &to_catcher, 2, 0);
  enet_host_flush(p_client);
  std::uint8_t connect[1500];
  const ssize_t connect_size = recv(catcher, connect, sizeof connect, 0);
  enet_host_destroy(p_client);
  close(catcher);
  ASSERT_GT(connect_size, 0);

  const int spoofed = udpSocket(0x7F00000C, 20);
  ASSERT_GE(spoofed, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(0x7F000001);
  to.sin_port = htons(server->port());
  ASSERT_EQ(sendto(spoofed, connect, static_cast<std::size_t>(connect_size), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof to),
            connect_size);
  // ENet's second answer comes after half a second, a third (the fault) after one and a half.
  std::size_t replies = 0;
  std::size_t reply_bytes = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1900);
  while (std::chrono::steady_clock::now() < until) {
    server->service(1);
    std::uint8_t reply[1500];
    const ssize_t got = recv(spoofed, reply, sizeof reply, 0);
    if (got > 0) {
      ++replies;
      reply_bytes += static_cast<std::size_t>(got);
    }
  }
  close(spoofed);
  EXPECT_GE(replies, 1u) << "the server never answered a connection attempt";
  EXPECT_LE(reply_bytes, 2 * static_cast<std::size_t>(connect_size))
      << replies << " replies, " << reply_bytes << " bytes to one attempt of " << connect_size;
}

// A player that vanishes without a goodbye (its program killed, its network gone) frees its
// room once ENet's timeout passes, and the other is told the link was lost.
TEST_F(RoomServerTest, ASilentPlayerFreesItsRoom) {
  open(loopback());
  auto a = client("127.0.0.1");
  auto b = client("127.0.0.2");
  ASSERT_EQ(join(*b, create(*a))->type, RoomType::PAIRED);
  a.reset();  // its host destroyed: nothing more is sent, not even a goodbye
  ASSERT_TRUE(pumpUntil(*server, {b.get()}, [&] { return b->last(RoomType::PEER_LEFT) != nullptr; }, 15000))
      << "the silent player's room was kept";
  EXPECT_EQ(b->last(RoomType::PEER_LEFT)->close_code, 0u);
  EXPECT_EQ(server->counters().rooms_open, 0);
}

TEST_F(RoomServerTest, ClosingSaysGoodbyeToEveryPeer) {
  open(loopback());
  auto a = client("127.0.0.1");
  auto b = client("127.0.0.2");
  create(*a);
  server->close(0);
  ASSERT_TRUE(pumpUntil(*server, {a.get(), b.get()}, [&] { return a->disconnected && b->disconnected; }));
  EXPECT_EQ(a->count(RoomType::GOODBYE), 1);
  EXPECT_EQ(b->count(RoomType::GOODBYE), 1);
}

}  // namespace
