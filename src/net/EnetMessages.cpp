// Sending game messages over ENet peers and closing them, for NetLink and RoomLink alike.
// One start of ENet serves every link in the program.
#include "net/EnetMessages.h"

#include <cstdlib>
#include <mutex>

void startENet() {
  static std::once_flag once;
  // The initialisation is tried once: if it fails, later calls do not retry it, and no shutdown is
  // registered.
  std::call_once(once, [] {
    if (enet_initialize() == 0) atexit(enet_deinitialize);
  });
}

void sendPacket(ENetHost* p_host, ENetPeer* p_peer, const std::vector<std::uint8_t>& bytes, bool reliable) {
  ENetPacket* p_packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (p_packet == nullptr) return;
  // ENet owns the packet once it is queued; if queueing fails it still belongs to this function
  // and must be destroyed here.
  if (enet_peer_send(p_peer, reliable ? 0 : 1, p_packet) != 0) enet_packet_destroy(p_packet);
  enet_host_flush(p_host);
}

void sendMessage(ENetHost* p_host, ENetPeer* p_peer, const NetMessage& message, bool reliable) {
  if (p_peer == nullptr) return;
  sendPacket(p_host, p_peer, encodeMessage(message), reliable);
}

void disconnectWithin(ENetHost* p_host, ENetPeer*& p_peer, std::uint32_t code, int wait_ms) {
  if (p_peer == nullptr) return;
  // The later form lets packets already queued for the peer go out before the disconnect.
  enet_peer_disconnect_later(p_peer, code);
  ENetEvent event;
  const enet_uint32 until = enet_time_get() + static_cast<enet_uint32>(wait_ms);
  // With a wait of 0 the loop does not run and the peer is reset straight away.
  while (p_peer != nullptr && enet_time_get() < until) {
    int got = enet_host_service(p_host, &event, 10);
    if (got <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    // Events of other peers on this host are consumed here too and not passed on. Clearing
    // `p_peer` ends the loop and skips the reset.
    if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == p_peer) p_peer = nullptr;
  }
  if (p_peer != nullptr) enet_peer_reset(p_peer);
  p_peer = nullptr;
}
