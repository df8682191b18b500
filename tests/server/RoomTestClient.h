// A player of the room protocol played by a test: an ENet host of its own on a chosen loopback
// address, connected to a RoomServer of the same process, keeping every message it receives.
#ifndef POUNCE_TEST_ROOM_TEST_CLIENT_H
#define POUNCE_TEST_ROOM_TEST_CLIENT_H

#include <enet/enet.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "RoomServer.h"
#include "protocol/RoomMessage.h"

namespace roomtest {

class WsTestClient;

class RoomTestClient {
 public:
  RoomTestClient(std::uint16_t server_port, const std::string& bind_ip = "127.0.0.1");
  ~RoomTestClient();
  RoomTestClient(const RoomTestClient&) = delete;
  RoomTestClient& operator=(const RoomTestClient&) = delete;

  void send(const RoomMessage& m, bool reliable = true);
  void sendBytes(const std::vector<std::uint8_t>& bytes, bool reliable = true);
  void service();  // takes what has arrived, without waiting
  void leave(std::uint32_t code);

  bool connected = false;
  bool disconnected = false;
  std::uint32_t disconnect_code = 0;
  std::vector<RoomMessage> received;
  int undecodable = 0;

  // The last message of this type received, or null.
  const RoomMessage* last(RoomType type) const;
  int count(RoomType type) const;
  std::uint16_t port() const;
  std::uint32_t ip() const;  // host byte order
  ENetHost* host() const { return m_p_host; }

 private:
  ENetHost* m_p_host = nullptr;
  ENetPeer* m_p_server = nullptr;
};

// Services the server and the clients until `done` holds or `ms` pass; false on the bound.
bool pumpUntil(RoomServer& server, std::initializer_list<RoomTestClient*> clients, const std::function<bool()>& done,
               int ms = 3000);
// The same with browsers of the test (WsTestClient) too.
bool pumpUntil(RoomServer& server, const std::vector<RoomTestClient*>& natives, const std::vector<WsTestClient*>& browsers,
               const std::function<bool()>& done, int ms = 3000);
// Services them for `ms`, for what must not happen.
void pumpFor(RoomServer& server, std::initializer_list<RoomTestClient*> clients, int ms);
// A connected client's first room message, as a test builds one.
RoomMessage message(RoomType type, const std::string& code = "");

}  // namespace roomtest

#endif
