// Watching a room of the server in this process, with raw codec clients over ENet and over
// WebSocket: a late watcher gets the session and every frame from frame 1 in order, then the
// live ones; many watch one room; watchers never reach the players, cannot change anything, and
// at the room's end get the rest of the frames and the host's close code.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RoomServer.h"
#include "RoomTestClient.h"
#include "WsTestClient.h"

namespace {

using roomtest::message;
using roomtest::RoomTestClient;
using roomtest::WsTestClient;

// A watcher, or a player, through either door.
struct Client {
  std::unique_ptr<RoomTestClient> p_native;
  std::unique_ptr<WsTestClient> p_browser;
  void send(const RoomMessage& m, bool reliable = true) const {
    if (p_native) {
      p_native->send(m, reliable);
    } else {
      p_browser->send(m);
    }
  }
  const std::vector<RoomMessage>& received() const { return p_native ? p_native->received : p_browser->received; }
  const RoomMessage* last(RoomType t) const { return p_native ? p_native->last(t) : p_browser->last(t); }
  int count(RoomType t) const { return p_native ? p_native->count(t) : p_browser->count(t); }
  bool gone() const { return p_native ? p_native->disconnected : p_browser->closed; }
};

// The frame the host confirms as number n: distinct bytes for every frame.
std::vector<std::uint8_t> frameBytes(std::uint32_t n) {
  std::vector<std::uint8_t> b(FRAME_BYTES);
  for (std::size_t i = 0; i < FRAME_BYTES; ++i) b[i] = static_cast<std::uint8_t>(n * 7 + i);
  return b;
}

RoomMessage framesMessage(std::uint32_t first, std::uint32_t count) {
  RoomMessage m = message(RoomType::FRAMES);
  m.first_frame = first;
  for (std::uint32_t n = first; n < first + count; ++n) {
    const std::vector<std::uint8_t> b = frameBytes(n);
    m.payload.insert(m.payload.end(), b.begin(), b.end());
  }
  return m;
}

// What a watcher was sent, checked: SESSION before any frame, frames numbered from 1 without a
// gap or a repeat, each frame's bytes the host's. Returns the frames seen, or -1 on a fault.
long framesInOrder(const Client& watcher, const std::vector<std::uint8_t>& session, std::string& fault) {
  bool had_session = false;
  std::uint32_t next = 1;
  for (const RoomMessage& m : watcher.received()) {
    if (m.type == RoomType::SESSION) {
      if (had_session || m.payload != session) fault = "a wrong or second session";
      had_session = true;
    } else if (m.type == RoomType::FRAMES) {
      if (!had_session) fault = "frames before the session";
      if (m.first_frame != next) fault = "frame " + std::to_string(m.first_frame) + " where " + std::to_string(next);
      if (m.payload != framesMessage(m.first_frame, static_cast<std::uint32_t>(m.frameCount())).payload) {
        fault = "frames of other bytes";
      }
      next = m.first_frame + static_cast<std::uint32_t>(m.frameCount());
    }
    if (!fault.empty()) return -1;
  }
  return next - 1;
}

class RoomWatchTest : public ::testing::Test {
 protected:
  void open(RoomServer::Settings s = RoomServer::Settings()) {
    s.bind = "127.0.0.1";
    s.port = 0;
    s.ws_port = 0;
    server = std::make_unique<RoomServer>(s);
    std::string error;
    ASSERT_EQ(server->open(error), 0) << error;
  }
  Client client(bool browser, const std::string& ip) {
    Client c;
    std::vector<RoomTestClient*> n = natives();
    std::vector<WsTestClient*> b = browsers();
    if (browser) {
      c.p_browser = std::make_unique<WsTestClient>(server->wsPort(), ip);
      WsTestClient* p = c.p_browser.get();
      b.push_back(p);
      EXPECT_TRUE(roomtest::pumpUntil(*server, n, b, [p] { return p->upgraded || p->closed; })) << ip;
      EXPECT_TRUE(p->upgraded) << ip;
    } else {
      c.p_native = std::make_unique<RoomTestClient>(server->port(), ip);
      RoomTestClient* p = c.p_native.get();
      n.push_back(p);
      EXPECT_TRUE(roomtest::pumpUntil(*server, n, b, [p] { return p->connected || p->disconnected; })) << ip;
      EXPECT_TRUE(p->connected) << ip;
    }
    return c;
  }
  bool pump(const std::function<bool()>& done, int ms = 5000) {
    return roomtest::pumpUntil(*server, natives(), browsers(), done, ms);
  }
  std::vector<RoomTestClient*> natives() {
    std::vector<RoomTestClient*> out;
    for (const Client* c : live) {
      if (c->p_native) out.push_back(c->p_native.get());
    }
    return out;
  }
  std::vector<WsTestClient*> browsers() {
    std::vector<WsTestClient*> out;
    for (const Client* c : live) {
      if (c->p_browser) out.push_back(c->p_browser.get());
    }
    return out;
  }
  // Host and guest in a relayed room; the room's code.
  std::string players(bool browser_host = false) {
    live.clear();  // the clients of an earlier case are gone
    host = client(browser_host, "127.0.0.1");
    guest = client(false, "127.0.0.2");
    live = {&host, &guest};
    host.send(message(RoomType::CREATE, ""));
    EXPECT_TRUE(pump([&] { return host.last(RoomType::ROOM) != nullptr; }));
    std::string code = host.last(RoomType::ROOM) != nullptr ? host.last(RoomType::ROOM)->code : "";
    RoomMessage join = message(RoomType::JOIN, code);
    join.no_direct = true;
    guest.send(join);
    EXPECT_TRUE(pump([&] { return guest.last(RoomType::PAIRED) != nullptr; }));
    guest.send(message(RoomType::USE_RELAY));
    EXPECT_TRUE(pump([&] { return host.last(RoomType::RELAYED) != nullptr; }));
    return code;
  }
  // The host sends frames first..first+count-1 in messages of up to `per` frames, within its
  // message budget (a message over it would be lost, and the next refused as out of order).
  void hostFrames(std::uint32_t first, std::uint32_t count, std::uint32_t per = MAX_FRAMES_PER_MESSAGE) {
    int sent = 0;
    for (std::uint32_t n = first; n < first + count; n += per) {
      host.send(framesMessage(n, std::min(per, first + count - n)));
      if (++sent % 20 == 0) pump([] { return false; }, 250);
    }
  }
  const std::vector<std::uint8_t> session = {'p', 'o', 'u', 'n', 'c', 'e', ' ', 's', 'e', 'e', 'd', ' ', '7'};
  std::unique_ptr<RoomServer> server;
  Client host;
  Client guest;
  std::vector<const Client*> live;
};

TEST_F(RoomWatchTest, ALateWatcherGetsTheSessionAndEveryFrameFromTheFirstThenLiveOnes) {
  for (const bool browser : {false, true}) {
    const char* name = browser ? "browser watcher" : "native watcher";
    open();
    const std::string code = players();
    RoomMessage s = message(RoomType::SESSION);
    s.payload = session;
    host.send(s);
    hostFrames(1, 1000, 37);  // odd messages: the server cuts its own
    Client watcher = client(browser, "127.0.0.3");
    live.push_back(&watcher);
    pump([] { return false; }, 100);
    watcher.send(message(RoomType::WATCH, code));
    ASSERT_TRUE(pump([&] { return watcher.last(RoomType::WATCHING) != nullptr; })) << name;
    EXPECT_EQ(watcher.last(RoomType::WATCHING)->code, code) << name;
    EXPECT_EQ(watcher.last(RoomType::WATCHING)->watchers, 1) << name;
    std::string fault;
    ASSERT_TRUE(pump([&] { return framesInOrder(watcher, session, fault) == 1000 || !fault.empty(); })) << name;
    EXPECT_EQ(fault, "") << name;
    // Live frames follow; the players hear that one watches.
    hostFrames(1001, 5, 1);
    ASSERT_TRUE(pump([&] { return framesInOrder(watcher, session, fault) == 1005 || !fault.empty(); })) << name;
    EXPECT_EQ(fault, "") << name;
    ASSERT_TRUE(pump([&] { return host.last(RoomType::WATCHERS) && guest.last(RoomType::WATCHERS); })) << name;
    EXPECT_EQ(host.last(RoomType::WATCHERS)->watchers, 1) << name;
    // A watcher may ping.
    RoomMessage ping = message(RoomType::PING);
    ping.stamp = 77;
    watcher.send(ping);
    ASSERT_TRUE(pump([&] { return watcher.last(RoomType::PONG) != nullptr; })) << name;
    EXPECT_EQ(watcher.last(RoomType::PONG)->stamp, 77u) << name;
  }
}

TEST_F(RoomWatchTest, SixtyFourWatchOneRoomAndOneLeavingDisturbsNobody) {
  RoomServer::Settings s;
  s.room_watchers = 64;
  open(s);
  const std::string code = players(true);
  RoomMessage sm = message(RoomType::SESSION);
  sm.payload = session;
  host.send(sm);
  hostFrames(1, 300);
  // Half over each door, eight an address (each address is held to 16 and 8 new a second).
  std::vector<Client> watchers;
  watchers.reserve(65);
  for (int i = 0; i < 64; ++i) {
    watchers.push_back(client(i % 2 == 1, "127.0.4." + std::to_string(1 + i / 8)));
    watchers.back().send(message(RoomType::WATCH, code));
  }
  for (const Client& w : watchers) live.push_back(&w);
  std::string fault;
  ASSERT_TRUE(pump([&] {
    for (const Client& w : watchers) {
      if (framesInOrder(w, session, fault) != 300) return false;
    }
    return true;
  }, 10000)) << fault;
  ASSERT_TRUE(pump([&] { return host.last(RoomType::WATCHERS) && host.last(RoomType::WATCHERS)->watchers == 64; }));
  // One more is refused: the room has all it may.
  Client extra = client(false, "127.0.4.20");
  live.push_back(&extra);
  extra.send(message(RoomType::WATCH, code));
  ASSERT_TRUE(pump([&] { return extra.last(RoomType::REFUSED) != nullptr; }));
  EXPECT_EQ(extra.last(RoomType::REFUSED)->refusal, RoomRefusal::WATCHERS_FULL);

  // One of each door leaves; the players play on and the others watch on.
  const int host_data = host.count(RoomType::DATA);
  const int guest_data = guest.count(RoomType::DATA);
  watchers[0].p_native->leave(0);
  watchers[1].p_browser->sendClose(1000);
  hostFrames(301, 10, 1);
  RoomMessage d = message(RoomType::DATA);
  d.payload = {1, 2, 3};
  for (int i = 0; i < 5; ++i) {
    host.send(d);
    guest.send(d, false);
  }
  ASSERT_TRUE(pump([&] {
    for (std::size_t i = 2; i < watchers.size(); ++i) {
      if (framesInOrder(watchers[i], session, fault) != 310) return false;
    }
    return guest.count(RoomType::DATA) == guest_data + 5 && host.count(RoomType::DATA) == host_data + 5;
  }, 10000)) << fault;
  ASSERT_TRUE(pump([&] { return host.last(RoomType::WATCHERS)->watchers == 62; }, 3000));
  EXPECT_EQ(guest.count(RoomType::PEER_LEFT), 0);
  EXPECT_EQ(host.count(RoomType::PEER_LEFT), 0);
  // WATCHERS reached the players at most about once a second however often the count changed.
  EXPECT_LE(host.count(RoomType::WATCHERS), 8) << "the players were told the count for every watcher";
  EXPECT_EQ(server->counters().watchers, 62);
}

TEST_F(RoomWatchTest, AWatcherCannotReachThePlayersNorChangeTheRoom) {
  open();
  const std::string code = players();
  Client watcher = client(true, "127.0.0.3");
  live.push_back(&watcher);
  watcher.send(message(RoomType::WATCH, code));
  ASSERT_TRUE(pump([&] { return watcher.last(RoomType::WATCHING) != nullptr; }));
  const auto withPayload = [](RoomMessage m) {
    m.payload = {1, 2, 3, 4, 5, 6, 7, 8};
    m.first_frame = 1;
    return m;
  };
  const RoomMessage attempts[] = {
      withPayload(message(RoomType::DATA)),    withPayload(message(RoomType::SESSION)),
      withPayload(message(RoomType::FRAMES)),  message(RoomType::CREATE),
      message(RoomType::JOIN, code),           message(RoomType::WATCH, code),
      message(RoomType::USE_RELAY),            withPayload(message(RoomType::DATA)),
      withPayload(message(RoomType::DATA)),    withPayload(message(RoomType::DATA)),
  };
  static_assert(sizeof attempts / sizeof attempts[0] == RoomServer::BAD_MESSAGES, "the watcher's budget, spent");
  for (const RoomMessage& m : attempts) watcher.send(m);
  ASSERT_TRUE(pump([&] { return watcher.gone(); })) << "a watcher sending the players' messages was kept";
  pump([] { return false; }, 200);
  EXPECT_EQ(host.count(RoomType::DATA), 0);
  EXPECT_EQ(guest.count(RoomType::DATA), 0);
  // The host's own session and frame 1 are still the first: nothing of the watcher's was kept.
  RoomMessage sm = message(RoomType::SESSION);
  sm.payload = session;
  host.send(sm);
  hostFrames(1, 3);
  Client second = client(false, "127.0.0.4");
  live.push_back(&second);
  second.send(message(RoomType::WATCH, code));
  std::string fault;
  ASSERT_TRUE(pump([&] { return framesInOrder(second, session, fault) == 3 || !fault.empty(); })) << fault;
  EXPECT_EQ(fault, "");
  EXPECT_EQ(server->counters().rooms_open, 1);
}

TEST_F(RoomWatchTest, OnlyTheHostSendsTheSessionAndContiguousFrames) {
  open();
  const std::string code = players();
  Client watcher = client(false, "127.0.0.3");
  live.push_back(&watcher);
  watcher.send(message(RoomType::WATCH, code));
  RoomMessage sm = message(RoomType::SESSION);
  sm.payload = session;
  RoomMessage other_session = sm;
  other_session.payload = {'x'};
  guest.send(other_session);  // not the host's to send
  host.send(sm);
  host.send(other_session);  // a second one
  hostFrames(1, 64);
  host.send(framesMessage(70, 5));  // a gap
  host.send(framesMessage(60, 5));  // a repeat
  guest.send(framesMessage(65, 5));  // the guest's
  hostFrames(65, 10);
  std::string fault;
  ASSERT_TRUE(pump([&] { return framesInOrder(watcher, session, fault) == 74 || !fault.empty(); })) << fault;
  EXPECT_EQ(fault, "");
  pump([] { return false; }, 100);
  EXPECT_EQ(framesInOrder(watcher, session, fault), 74);
  EXPECT_EQ(watcher.count(RoomType::SESSION), 1);
  EXPECT_GE(server->counters().dropped, 5);
}

TEST_F(RoomWatchTest, TheCapsOfWatchersAndOfKeptFrames) {
  struct Case {
    const char* what;
    int room_watchers;
    int max_watchers;
    std::size_t kept_frames;
    RoomRefusal refusal;
  };
  const Case cases[] = {
      {"the room's watchers", 2, 10, 1000, RoomRefusal::WATCHERS_FULL},
      {"the server's watchers", 10, 2, 1000, RoomRefusal::WATCHERS_FULL},
      {"the frames kept", 10, 10, 200, RoomRefusal::TOO_LONG},
  };
  for (const Case& c : cases) {
    RoomServer::Settings s;
    s.room_watchers = c.room_watchers;
    s.max_watchers = c.max_watchers;
    s.kept_frames = c.kept_frames;
    open(s);
    const std::string code = players();
    RoomMessage sm = message(RoomType::SESSION);
    sm.payload = session;
    host.send(sm);
    hostFrames(1, 150);
    Client first = client(false, "127.0.0.3");
    Client second = client(true, "127.0.0.4");
    live.push_back(&first);
    live.push_back(&second);
    first.send(message(RoomType::WATCH, code));
    second.send(message(RoomType::WATCH, code));
    std::string fault;
    ASSERT_TRUE(pump([&] { return framesInOrder(first, session, fault) == 150 && framesInOrder(second, session, fault) == 150; }))
        << c.what << fault;
    // The third watcher is over a watchers' cap; or, past the frames kept, the session cannot be
    // shown from its start while those already watching go on live.
    hostFrames(151, 100);
    ASSERT_TRUE(pump([&] { return framesInOrder(first, session, fault) == 250; })) << c.what << fault;
    Client third = client(false, "127.0.0.5");
    live.push_back(&third);
    third.send(message(RoomType::WATCH, code));
    ASSERT_TRUE(pump([&] { return third.last(RoomType::REFUSED) != nullptr; })) << c.what;
    EXPECT_EQ(third.last(RoomType::REFUSED)->refusal, c.refusal) << c.what;
    EXPECT_EQ(framesInOrder(second, session, fault), 250) << c.what << fault;
    live.clear();
  }
}

TEST_F(RoomWatchTest, AtTheEndWatchersGetTheRestThenTheHostsCloseCode) {
  struct Case {
    const char* what;
    bool guest_first;
  };
  for (const Case& c : {Case{"the host leaves", false}, Case{"the guest leaves, then the host", true}}) {
    RoomServer::Settings s;
    open(s);
    const std::string code = players();
    RoomMessage sm = message(RoomType::SESSION);
    sm.payload = session;
    host.send(sm);
    hostFrames(1, 100);
    Client early = client(true, "127.0.0.3");
    live.push_back(&early);
    early.send(message(RoomType::WATCH, code));
    std::string fault;
    ASSERT_TRUE(pump([&] { return framesInOrder(early, session, fault) == 100; })) << c.what;
    // A long backlog for a late watcher, and it is still being sent when the match ends.
    hostFrames(101, 5000);
    Client late = client(false, "127.0.0.4");
    live.push_back(&late);
    pump([] { return false; }, 200);
    late.send(message(RoomType::WATCH, code));
    ASSERT_TRUE(pump([&] { return late.last(RoomType::WATCHING) != nullptr; })) << c.what;
    if (c.guest_first) {
      guest.p_native->leave(2);
      ASSERT_TRUE(pump([&] { return host.last(RoomType::PEER_LEFT) != nullptr; })) << c.what;
      hostFrames(5101, 3);  // the host's last confirmed frames still reach the watchers
    }
    host.p_native->leave(1);
    for (const Client* w : {&early, &late}) {
      ASSERT_TRUE(pump([&] { return w->last(RoomType::PEER_LEFT) != nullptr; }, 10000)) << c.what;
      EXPECT_EQ(w->last(RoomType::PEER_LEFT)->close_code, 1u) << c.what;
      EXPECT_EQ(w->received().back().type, RoomType::PEER_LEFT) << c.what << ": frames after the end";
      EXPECT_EQ(framesInOrder(*w, session, fault), c.guest_first ? 5103 : 5100) << c.what << fault;
      EXPECT_TRUE(pump([&] { return w->gone(); })) << c.what << ": a watcher kept after the end";
    }
    EXPECT_TRUE(pump([&] { return server->counters().watchers == 0; })) << c.what;
    live.clear();
  }
}

}  // namespace
