// A native player's RoomLink (as the game uses it) and a browser of the test in one room of a
// server in this process: the game's own handshake and inputs, inside DATA, flow both ways
// through the WebSocket door, whichever of the two hosts.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "RoomServer.h"
#include "WsTestClient.h"
#include "net/NetMessage.h"
#include "net/RoomLink.h"
#include "protocol/RoomMessage.h"

namespace {

using roomtest::WsTestClient;

bool pump(RoomServer& server, RoomLink& link, WsTestClient& browser, const std::function<bool()>& done,
          int ms = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    server.service(0);
    link.service(1);
    browser.service();
    if (done()) return true;
  }
  return false;
}

// The game messages the browser received inside DATA, decoded.
std::vector<NetMessage> gameMessages(const WsTestClient& browser) {
  std::vector<NetMessage> out;
  for (const RoomMessage& m : browser.received) {
    NetMessage g;
    std::string reason;
    if (m.type == RoomType::DATA && decodeMessage(m.payload.data(), m.payload.size(), g, reason)) out.push_back(g);
  }
  return out;
}

bool has(const WsTestClient& browser, NetType type) {
  for (const NetMessage& g : gameMessages(browser)) {
    if (g.type == type) return true;
  }
  return false;
}

void sendGame(WsTestClient& browser, const NetMessage& g) {
  RoomMessage m;
  m.type = RoomType::DATA;
  m.payload = encodeMessage(g);
  browser.send(m);
}

NetInputs inputs(std::uint32_t frame, std::uint16_t held) {
  NetInputs in;
  in.first_frame = frame;
  in.inputs.push_back(PlayerInput{held, 0});
  in.frame = frame;
  return in;
}

TEST(WsCrossPlay, ANativePlayerAndABrowserShakeHandsAndTradeInputs) {
  for (const bool native_hosts : {true, false}) {
    const char* name = native_hosts ? "native host" : "browser host";
    RoomServer::Settings s;
    s.bind = "127.0.0.1";
    s.port = 0;
    s.ws_port = 0;
    RoomServer server(s);
    std::string error;
    ASSERT_EQ(server.open(error), 0) << error;
    NetHello hello;
    RoomLink link(hello);
    WsTestClient browser(server.wsPort(), "127.0.0.2");
    ASSERT_TRUE(pump(server, link, browser, [&] { return browser.upgraded; })) << name;
    RoomRequest request;
    request.server = "127.0.0.1";
    request.port = server.port();
    std::string code;
    if (native_hosts) {
      ASSERT_EQ(link.start(request, 77, error), 0) << error;
      ASSERT_TRUE(pump(server, link, browser, [&] { return !link.roomCode().empty(); })) << name;
      RoomMessage join;
      join.type = RoomType::JOIN;
      join.code = link.roomCode();
      browser.send(join);
      ASSERT_TRUE(pump(server, link, browser, [&] { return browser.last(RoomType::RELAYED) != nullptr; })) << name;
      // The browser guest says hello; the native host answers hello and welcome with its seed.
      sendGame(browser, helloMessage(hello));
      ASSERT_TRUE(pump(server, link, browser, [&] { return has(browser, NetType::WELCOME); })) << name;
      for (const NetMessage& g : gameMessages(browser)) {
        if (g.type == NetType::WELCOME) {
          EXPECT_EQ(g.seed, 77u) << name;
        }
      }
    } else {
      RoomMessage create;
      create.type = RoomType::CREATE;
      browser.send(create);
      ASSERT_TRUE(pump(server, link, browser, [&] { return browser.last(RoomType::ROOM) != nullptr; })) << name;
      request.code = browser.last(RoomType::ROOM)->code;
      ASSERT_EQ(link.start(request, 0, error), 0) << error;
      // The native guest says hello through the server; the browser host welcomes it.
      ASSERT_TRUE(pump(server, link, browser, [&] { return has(browser, NetType::HELLO); })) << name;
      sendGame(browser, helloMessage(hello));
      sendGame(browser, welcomeMessage(55));
    }
    ASSERT_TRUE(pump(server, link, browser, [&] { return link.state() == LinkState::CONNECTED; }))
        << name << ": " << link.closeText();
    EXPECT_EQ(link.pathText(), "relayed") << name;
    if (!native_hosts) {
      EXPECT_EQ(link.seed(), 55u) << name;
    }

    // Inputs both ways.
    link.sendInputs(inputs(5, 3));
    sendGame(browser, inputsMessage(inputs(9, 4)));
    NetInputs got;
    ASSERT_TRUE(pump(server, link, browser, [&] { return has(browser, NetType::INPUTS) && link.takeInputs(got); }))
        << name;
    EXPECT_EQ(got.first_frame, 9u) << name;
    ASSERT_EQ(got.inputs.size(), 1u) << name;
    EXPECT_EQ(got.inputs[0].held, 4) << name;
    for (const NetMessage& g : gameMessages(browser)) {
      if (g.type == NetType::INPUTS) {
        EXPECT_EQ(g.inputs.first_frame, 5u) << name;
      }
    }
    // The browser leaves: the native player hears the other player left.
    browser.sendClose(static_cast<std::uint16_t>(WsDoor::CLOSE_STATUS_BASE + CLOSE_LEFT));
    ASSERT_TRUE(pump(server, link, browser, [&] { return link.state() == LinkState::CLOSED; })) << name;
    EXPECT_EQ(link.closeText(), "the other player left") << name;
  }
}

}  // namespace
