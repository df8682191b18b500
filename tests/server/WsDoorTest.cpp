// The server's WebSocket door in this process, against browsers played by the test on loopback
// addresses of their own: the same rooms as over ENet, relayed at once between a browser and a
// native member or two browsers, and the hostile ones (bad frames, text, oversized messages,
// slow upgrades, floods, idle crowds) change nothing for the real players.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RoomServer.h"
#include "RoomTestClient.h"
#include "WsTestClient.h"
#include "protocol/RoomCode.h"

namespace {

using roomtest::message;
using roomtest::RoomTestClient;
using roomtest::WsTestClient;

bool pump(RoomServer& server, const std::vector<RoomTestClient*>& natives, const std::vector<WsTestClient*>& browsers,
          const std::function<bool()>& done, int ms = 3000) {
  return roomtest::pumpUntil(server, natives, browsers, done, ms);
}

RoomServer::Settings loopback(int max_rooms = 10) {
  RoomServer::Settings s;
  s.bind = "127.0.0.1";
  s.port = 0;
  s.ws_port = 0;
  s.max_rooms = max_rooms;
  return s;
}

RoomMessage data(std::uint8_t byte, std::size_t size = 20) {
  RoomMessage m = message(RoomType::DATA);
  m.payload.assign(size, byte);
  return m;
}

class WsDoorTest : public ::testing::Test {
 protected:
  void open(const RoomServer::Settings& settings = loopback()) {
    server = std::make_unique<RoomServer>(settings);
    std::string error;
    ASSERT_EQ(server->open(error), 0) << error;
    ASSERT_NE(server->wsPort(), 0);
  }
  std::unique_ptr<WsTestClient> browser(const std::string& ip = "127.0.0.1", bool tls = false) {
    auto c = std::make_unique<WsTestClient>(server->wsPort(), ip, tls);
    WsTestClient* p = c.get();
    EXPECT_TRUE(pump(*server, {}, {p}, [p] { return p->upgraded || p->closed; })) << "no upgrade from " << ip;
    EXPECT_TRUE(p->upgraded) << ip;
    return c;
  }
  std::unique_ptr<RoomTestClient> native(const std::string& ip) {
    auto c = std::make_unique<RoomTestClient>(server->port(), ip);
    RoomTestClient* p = c.get();
    EXPECT_TRUE(pump(*server, {p}, {}, [p] { return p->connected; }));
    return c;
  }
  std::unique_ptr<RoomServer> server;
};

// One member of a room, whichever door it came through.
struct Member {
  RoomTestClient* p_native = nullptr;
  WsTestClient* p_browser = nullptr;
  void send(const RoomMessage& m, bool reliable = true) const {
    if (p_native != nullptr) {
      p_native->send(m, reliable);
    } else {
      p_browser->send(m);
    }
  }
  const RoomMessage* last(RoomType t) const { return p_native != nullptr ? p_native->last(t) : p_browser->last(t); }
  int count(RoomType t) const { return p_native != nullptr ? p_native->count(t) : p_browser->count(t); }
};

TEST_F(WsDoorTest, BrowsersShareTheRoomsAndAreRelayedAtOnce) {
  struct Case {
    const char* name;
    bool host_browser;
    bool guest_browser;
  };
  const Case cases[] = {{"two browsers", true, true}, {"a browser hosts a native guest", true, false},
                        {"a native host, a browser guest", false, true}};
  open();
  int n = 0;
  // Every room stays open to the end: the rooms of one case are not disturbed by the next.
  std::vector<std::unique_ptr<WsTestClient>> keep_browsers;
  std::vector<std::unique_ptr<RoomTestClient>> keep_natives;
  for (const Case& c : cases) {
    const std::string host_ip = "127.0.1." + std::to_string(++n);
    const std::string guest_ip = "127.0.2." + std::to_string(n);
    keep_browsers.push_back(c.host_browser ? browser(host_ip) : nullptr);
    keep_browsers.push_back(c.guest_browser ? browser(guest_ip) : nullptr);
    keep_natives.push_back(c.host_browser ? nullptr : native(host_ip));
    keep_natives.push_back(c.guest_browser ? nullptr : native(guest_ip));
    WsTestClient* wh = keep_browsers[keep_browsers.size() - 2].get();
    WsTestClient* wg = keep_browsers.back().get();
    RoomTestClient* nh = keep_natives[keep_natives.size() - 2].get();
    RoomTestClient* ng = keep_natives.back().get();
    const Member host{nh, wh};
    const Member guest{ng, wg};
    std::vector<RoomTestClient*> natives;
    std::vector<WsTestClient*> browsers;
    for (RoomTestClient* p : {nh, ng}) {
      if (p != nullptr) natives.push_back(p);
    }
    for (WsTestClient* p : {wh, wg}) {
      if (p != nullptr) browsers.push_back(p);
    }
    RoomMessage create = message(RoomType::CREATE);
    create.local = {0x7F000001, 4000};  // a browser's reported address is never passed on
    host.send(create);
    ASSERT_TRUE(pump(*server, natives, browsers, [&] { return host.last(RoomType::ROOM) != nullptr; })) << c.name;
    const std::string code = host.last(RoomType::ROOM)->code;
    EXPECT_TRUE(isRoomCode(code)) << c.name;
    guest.send(message(RoomType::JOIN, code));
    ASSERT_TRUE(pump(*server, natives, browsers, [&] {
      return host.last(RoomType::RELAYED) != nullptr && guest.last(RoomType::RELAYED) != nullptr;
    })) << c.name << ": relayed without asking";
    for (const Member* m : {&host, &guest}) {
      const RoomMessage* p = m->last(RoomType::PAIRED);
      ASSERT_NE(p, nullptr) << c.name;
      EXPECT_TRUE(p->no_direct) << c.name;
      EXPECT_FALSE(p->seen.present()) << c.name << ": a browser's member was told an address to punch";
      EXPECT_FALSE(p->local.present()) << c.name;
    }
    EXPECT_EQ(host.last(RoomType::PAIRED)->role, RoomRole::HOST) << c.name;
    EXPECT_EQ(guest.last(RoomType::PAIRED)->role, RoomRole::GUEST) << c.name;
    // Data both ways: the handshake reliably, then inputs (unreliable from a native member).
    for (int i = 0; i < 5; ++i) host.send(data(static_cast<std::uint8_t>(10 + i)), i < 2);
    guest.send(data(30, MAX_RELAY_PAYLOAD));
    ASSERT_TRUE(pump(*server, natives, browsers,
                     [&] { return guest.count(RoomType::DATA) == 5 && host.count(RoomType::DATA) == 1; }))
        << c.name << ": " << guest.count(RoomType::DATA) << " and " << host.count(RoomType::DATA) << " arrived";
    EXPECT_EQ(host.last(RoomType::DATA)->payload, data(30, MAX_RELAY_PAYLOAD).payload) << c.name;
    // A ping is answered with its stamp, whichever door.
    RoomMessage ping = message(RoomType::PING);
    ping.stamp = 0xA1B2C3D4u;
    guest.send(ping);
    ASSERT_TRUE(pump(*server, natives, browsers, [&] { return guest.last(RoomType::PONG) != nullptr; })) << c.name;
    EXPECT_EQ(guest.last(RoomType::PONG)->stamp, 0xA1B2C3D4u) << c.name;
  }
  EXPECT_EQ(server->counters().relayed, 3);
  EXPECT_EQ(server->counters().direct, 0);
}

TEST_F(WsDoorTest, ABrowserLeavingIsToldWithTheCodeItClosedWith) {
  open();
  auto host = native("127.0.0.1");
  auto guest = browser("127.0.0.2");
  host->send(message(RoomType::CREATE));
  ASSERT_TRUE(pump(*server, {host.get()}, {guest.get()}, [&] { return host->last(RoomType::ROOM) != nullptr; }));
  guest->send(message(RoomType::JOIN, host->last(RoomType::ROOM)->code));
  ASSERT_TRUE(pump(*server, {host.get()}, {guest.get()}, [&] { return host->last(RoomType::RELAYED) != nullptr; }));
  guest->sendClose(WsDoor::CLOSE_STATUS_BASE + 2);
  ASSERT_TRUE(pump(*server, {host.get()}, {guest.get()}, [&] { return host->last(RoomType::PEER_LEFT) != nullptr; }));
  EXPECT_EQ(host->last(RoomType::PEER_LEFT)->close_code, 2u);
  EXPECT_EQ(server->counters().rooms_open, 0);
}

TEST_F(WsDoorTest, BadMessagesAndBadFramesCloseOnlyTheirConnection) {
  open();
  auto host = browser("127.0.0.1");
  auto guest = native("127.0.0.2");
  host->send(message(RoomType::CREATE));
  ASSERT_TRUE(pump(*server, {guest.get()}, {host.get()}, [&] { return host->last(RoomType::ROOM) != nullptr; }));
  guest->send(message(RoomType::JOIN, host->last(RoomType::ROOM)->code));
  ASSERT_TRUE(pump(*server, {guest.get()}, {host.get()}, [&] { return guest->last(RoomType::RELAYED) != nullptr; }));

  // Messages that are not room messages are counted: the connection lives until the tenth.
  auto rude = browser("127.0.0.3");
  for (int i = 0; i + 1 < RoomServer::BAD_MESSAGES; ++i) {
    if (i % 3 == 0) rude->sendFrame(1, {'h', 'i'});  // text
    if (i % 3 == 1) rude->sendBinary({'P', 'N', 'R', 'M', ROOM_PROTOCOL_VERSION, 99});
    if (i % 3 == 2) rude->send(message(RoomType::PAIRED));  // only the server sends it
  }
  RoomMessage ping = message(RoomType::PING);
  ping.stamp = 5;
  rude->send(ping);
  ASSERT_TRUE(pump(*server, {guest.get()}, {host.get(), rude.get()}, [&] { return rude->last(RoomType::PONG); }));
  EXPECT_FALSE(rude->closed);
  rude->sendBinary({1, 2, 3});
  EXPECT_TRUE(pump(*server, {guest.get()}, {host.get(), rude.get()}, [&] { return rude->closed; }))
      << "a browser sending only bad messages is kept";

  // Frames no browser sends end the connection at once; so does a message over the bound.
  // (The library takes an unmasked frame as any other: its message is then judged as one.)
  struct Case {
    const char* what;
    std::function<void(WsTestClient&)> send;
  };
  const Case cases[] = {
      {"a reserved opcode", [](WsTestClient& c) { c.sendFrame(3, {1}); }},
      {"reserved bits", [](WsTestClient& c) { c.sendRaw(std::string("\xF2\x80\x00\x00\x00\x00", 6)); }},
      {"a message over the bound", [](WsTestClient& c) { c.sendBinary(std::vector<std::uint8_t>(WsDoor::MAX_MESSAGE + 1, 7)); }},
      {"an endless message in fragments",
       [](WsTestClient& c) {
         c.sendFrame(2, std::vector<std::uint8_t>(1000, 1), false);
         for (int i = 0; i < 8; ++i) c.sendFrame(0, std::vector<std::uint8_t>(1000, 1), false);
       }},
      {"a length of 2^62, begun",
       [](WsTestClient& c) {
         c.sendRaw(std::string("\x82\xFF\x40\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14) +
                   std::string(16, 'x'));
       }},
  };
  int n = 10;
  for (const Case& c : cases) {
    auto hostile = browser("127.0.0." + std::to_string(++n));
    c.send(*hostile);
    EXPECT_TRUE(pump(*server, {guest.get()}, {host.get(), hostile.get()}, [&] { return hostile->closed; })) << c.what;
  }

  // The players' room is as it was.
  host->send(data(1));
  guest->send(data(2), false);
  ASSERT_TRUE(pump(*server, {guest.get()}, {host.get()},
                   [&] { return guest->count(RoomType::DATA) == 1 && host->count(RoomType::DATA) == 1; }));
  EXPECT_EQ(server->counters().rooms_open, 1);
  EXPECT_FALSE(host->closed);
}

TEST_F(WsDoorTest, FloodsAreHeldToTheMessageBudget) {
  open();
  auto a = browser("127.0.0.1");
  auto b = native("127.0.0.2");
  a->send(message(RoomType::CREATE));
  ASSERT_TRUE(pump(*server, {b.get()}, {a.get()}, [&] { return a->last(RoomType::ROOM) != nullptr; }));
  b->send(message(RoomType::JOIN, a->last(RoomType::ROOM)->code));
  ASSERT_TRUE(pump(*server, {b.get()}, {a.get()}, [&] { return b->last(RoomType::RELAYED) != nullptr; }));
  for (int i = 0; i < 1000; ++i) a->send(data(6));
  roomtest::pumpFor(*server, {b.get()}, 300);
  pump(*server, {b.get()}, {a.get()}, [] { return false; }, 300);
  EXPECT_LE(b->count(RoomType::DATA), RoomServer::PACKETS_PER_SECOND);
  EXPECT_GT(b->count(RoomType::DATA), 0);
  EXPECT_FALSE(a->closed) << "a flood is dropped, not its sender";
}

// Connections that never finish the upgrade, or dribble it a byte at a time, are dropped
// after WsDoor::UPGRADE_MS; those that upgrade and join nothing after IDLE_MS. One address
// holds at most PEERS_PER_ADDRESS, and a real player from elsewhere still gets in meanwhile.
TEST_F(WsDoorTest, SlowAndIdleConnectionsAreBoundedAndDropped) {
  open();
  std::vector<std::unique_ptr<WsTestClient>> silent;
  std::vector<WsTestClient*> all;
  for (int i = 0; i < 4; ++i) {
    silent.push_back(std::make_unique<WsTestClient>(server->wsPort(), "127.0.3.1", false, false));
    all.push_back(silent.back().get());
  }
  auto dribbler = std::make_unique<WsTestClient>(server->wsPort(), "127.0.3.2", false, false);
  all.push_back(dribbler.get());
  const std::string request = "GET / HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
  std::size_t dribbled = 0;
  auto next_byte = std::chrono::steady_clock::now();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(pump(*server, {}, all, [&] {
    if (dribbled < request.size() && std::chrono::steady_clock::now() >= next_byte) {
      dribbler->sendRaw(request.substr(dribbled++, 1));
      next_byte += std::chrono::milliseconds(50);
    }
    for (WsTestClient* c : all) {
      if (!c->closed) return false;
    }
    return true;
  }, WsDoor::UPGRADE_MS + 3000)) << "a connection that never upgraded was kept";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(took.count(), WsDoor::UPGRADE_MS - 200) << "dropped before its time";
  EXPECT_EQ(server->counters().ws_connections, 0);

  // One address fills its share with upgraded connections in no room; the next is refused.
  std::vector<std::unique_ptr<WsTestClient>> crowd;
  for (int i = 0; i < RoomServer::PEERS_PER_ADDRESS; ++i) {
    crowd.push_back(browser("127.0.3.3"));
    // New connections are limited per second too: wait for a fresh second every eight.
    if (i % SourceLimits::CONNECTS_PER_SECOND == SourceLimits::CONNECTS_PER_SECOND - 1) {
      pump(*server, {}, {}, [] { return false; }, 1000);
    }
  }
  pump(*server, {}, {}, [] { return false; }, 1000);
  WsTestClient one_more(server->wsPort(), "127.0.3.3");
  ASSERT_TRUE(pump(*server, {}, {&one_more}, [&] { return one_more.closed || one_more.upgraded; }));
  EXPECT_TRUE(one_more.closed) << "one address held more than its share";
  auto player = browser("127.0.3.4");
  player->send(message(RoomType::CREATE));
  ASSERT_TRUE(pump(*server, {}, {player.get()}, [&] { return player->last(RoomType::ROOM) != nullptr; }));

  // The idle crowd is dropped after IDLE_MS; the player in a room is not.
  std::vector<WsTestClient*> crowd_clients = {player.get()};
  for (auto& c : crowd) crowd_clients.push_back(c.get());
  ASSERT_TRUE(pump(*server, {}, crowd_clients, [&] {
    for (auto& c : crowd) {
      if (!c->closed) return false;
    }
    return true;
  }, RoomServer::IDLE_MS + 3000));
  EXPECT_FALSE(player->closed);
  // Their slots are free once the library has closed them (it waits a little for a reply).
  EXPECT_TRUE(pump(*server, {}, {player.get()}, [&] { return server->counters().ws_connections == 1; }, 5000))
      << server->counters().ws_connections << " connections";
}

// wss:// with a certificate the test makes with openssl; a plain client is not upgraded there.
TEST_F(WsDoorTest, TlsDoorSpeaksWssWithTheGivenCertificate) {
  char dir_template[] = "/tmp/pounce-wss-XXXXXX";
  const char* p_dir = mkdtemp(dir_template);
  ASSERT_NE(p_dir, nullptr);
  const std::string dir = p_dir;
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost -keyout " +
                              dir + "/key.pem -out " + dir + "/cert.pem >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::system(("rm -rf " + dir).c_str());
    GTEST_SKIP() << "openssl could not make a certificate";
  }
  RoomServer::Settings s = loopback();
  s.tls_cert = dir + "/cert.pem";
  s.tls_key = dir + "/key.pem";
  open(s);
  EXPECT_TRUE(server->wsTls());
  auto secure = browser("127.0.0.1", true);
  secure->send(message(RoomType::CREATE));
  EXPECT_TRUE(pump(*server, {}, {secure.get()}, [&] { return secure->last(RoomType::ROOM) != nullptr; }));
  WsTestClient plain(server->wsPort(), "127.0.0.2");
  pump(*server, {}, {&plain}, [&] { return plain.closed || plain.upgraded; });
  EXPECT_FALSE(plain.upgraded) << "a plain upgrade was taken on the wss:// door";

  // A key that is not the certificate's is refused at the start, with the reason.
  RoomServer::Settings wrong = loopback();
  wrong.tls_cert = dir + "/cert.pem";
  wrong.tls_key = dir + "/missing.pem";
  RoomServer refused(wrong);
  std::string error;
  EXPECT_NE(refused.open(error), 0);
  EXPECT_NE(error.find("missing.pem"), std::string::npos) << error;
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
