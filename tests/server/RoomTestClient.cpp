// The test client's ENet host, and the pumping loops that drive server and clients (native and
// browsers) in turn on one thread (every wait is bounded).
#include "RoomTestClient.h"

#include <arpa/inet.h>

#include <chrono>
#include <mutex>

#include "WsTestClient.h"

namespace roomtest {

namespace {

// Every constructor calls this, but call_once runs the setup a single time per process. Shutdown
// is registered with atexit and only after a successful start, so destroying one client never
// closes ENet under another.
void startENet() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() == 0) atexit(enet_deinitialize);
  });
}

}  // namespace

// The connection is only begun here; the handshake advances in service(), which sets connected. If
// the host cannot be created, both pointers stay null and the other methods do nothing or return
// 0.
RoomTestClient::RoomTestClient(std::uint16_t server_port, const std::string& bind_ip) {
  startENet();
  ENetAddress local;
  enet_address_set_host_ip(&local, bind_ip.c_str());
  // Port 0 lets the system pick a free port, which port() reads back.
  local.port = 0;
  m_p_host = enet_host_create(&local, 1, 2, 0, 0);
  if (m_p_host == nullptr) return;
  // Both ends must use the same checksum, or ENet discards the packets.
  m_p_host->checksum = enet_crc32;
  ENetAddress server;
  enet_address_set_host_ip(&server, "127.0.0.1");
  server.port = server_port;
  m_p_server = enet_host_connect(m_p_host, &server, 2, 0);
}

// Destroying the host sends no disconnect, so the server notices only by timeout unless leave()
// was called and serviced first.
RoomTestClient::~RoomTestClient() {
  if (m_p_host != nullptr) enet_host_destroy(m_p_host);
}

void RoomTestClient::send(const RoomMessage& m, bool reliable) { sendBytes(encodeRoomMessage(m), reliable); }

void RoomTestClient::sendBytes(const std::vector<std::uint8_t>& bytes, bool reliable) {
  if (m_p_server == nullptr) return;
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                     reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  // ENet owns the packet once the send succeeds; on failure, as before the connection is up, it is
  // still ours to free.
  if (enet_peer_send(m_p_server, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
  enet_host_flush(m_p_host);
}

// This only queues the disconnect for a connected peer; later service() calls send it and set
// disconnected.
void RoomTestClient::leave(std::uint32_t code) {
  if (m_p_server != nullptr) enet_peer_disconnect(m_p_server, code);
}

void RoomTestClient::service() {
  if (m_p_host == nullptr) return;
  ENetEvent event;
  while (enet_host_service(m_p_host, &event, 0) > 0) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      connected = true;
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      disconnected = true;
      // The code the other side gave when disconnecting, or 0 after a timeout.
      disconnect_code = event.data;
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      RoomMessage m;
      std::string reason;
      if (decodeRoomMessage(event.packet->data, event.packet->dataLength, m, reason)) {
        received.push_back(m);
      } else {
        ++undecodable;
      }
      enet_packet_destroy(event.packet);
    }
  }
}

// The pointer leads into received, so a later service() that appends a message can invalidate it.
const RoomMessage* RoomTestClient::last(RoomType type) const {
  for (auto it = received.rbegin(); it != received.rend(); ++it) {
    if (it->type == type) return &*it;
  }
  return nullptr;
}

int RoomTestClient::count(RoomType type) const {
  int n = 0;
  for (const RoomMessage& m : received) n += m.type == type ? 1 : 0;
  return n;
}

std::uint16_t RoomTestClient::port() const { return m_p_host != nullptr ? m_p_host->address.port : 0; }
std::uint32_t RoomTestClient::ip() const { return m_p_host != nullptr ? ntohl(m_p_host->address.host) : 0; }

// The condition is tested after each full round, so with ms of 0 it is never tested and the result
// is false.
bool pumpUntil(RoomServer& server, std::initializer_list<RoomTestClient*> clients, const std::function<bool()>& done,
               int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    server.service(1);
    for (RoomTestClient* c : clients) c->service();
    if (done()) return true;
  }
  return false;
}

bool pumpUntil(RoomServer& server, const std::vector<RoomTestClient*>& natives, const std::vector<WsTestClient*>& browsers,
               const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    server.service(1);
    for (RoomTestClient* c : natives) c->service();
    for (WsTestClient* c : browsers) c->service();
    if (done()) return true;
  }
  return false;
}

// A condition that never holds makes the pump run its whole time.
void pumpFor(RoomServer& server, std::initializer_list<RoomTestClient*> clients, int ms) {
  pumpUntil(server, clients, [] { return false; }, ms);
}

RoomMessage message(RoomType type, const std::string& code) {
  RoomMessage m;
  m.type = type;
  m.code = code;
  return m;
}

}  // namespace roomtest
