// RoomServer's ENet handling. Before ENet sees a datagram, intercept() applies the per-source
// limits and refuses new connections beyond the half-open cap; a connection that has not
// answered ENet's reply within HALF_OPEN_MS is reset silently, so an unverified source gets at
// most two replies (about 1.9 times the bytes of its one request). Room messages travel only
// over connections that completed ENet's round trip.
#include "RoomServer.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <utility>

#include "protocol/RoomCode.h"

namespace {

const int CHANNELS = 2;  // 0: reliable room messages and relayed handshakes; 1: relayed inputs
const std::size_t MAX_PACKET = 1024;
const std::size_t MAX_WAITING = 64 * 1024;
const std::size_t MAX_EXPIRED_KEPT = 4096;
const std::int64_t EXPIRED_KEPT_MS = 60LL * 60 * 1000;
const std::uint32_t CLOSE_SERVER = 6;
const int SOCKET_BUFFER = 4 * 1024 * 1024;  // the link's close code when the server goes

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void startENet() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() == 0) atexit(enet_deinitialize);
  });
}

// The one server a host belongs to, for the intercept callback (ENet gives it no user data).
std::vector<std::pair<ENetHost*, RoomServer*>>& registry() {
  static std::vector<std::pair<ENetHost*, RoomServer*>> all;
  return all;
}

bool halfOpen(ENetPeerState s) {
  return s == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || s == ENET_PEER_STATE_CONNECTION_PENDING ||
         s == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

}  // namespace

RoomServer::RoomServer(const Settings& settings) : m_settings(settings) { startENet(); }

RoomServer::~RoomServer() {
  if (m_p_host == nullptr) return;
  auto& all = registry();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->first == m_p_host) {
      all.erase(it);
      break;
    }
  }
  enet_host_destroy(m_p_host);
}

int RoomServer::open(std::string& error) {
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = m_settings.port;
  if (!m_settings.bind.empty() && enet_address_set_host_ip(&address, m_settings.bind.c_str()) != 0) {
    error = "not an IPv4 address to listen on: '" + m_settings.bind + "'";
    return -1;
  }
  const std::size_t peers = 2 * static_cast<std::size_t>(m_settings.max_rooms) + SPARE_PEERS;
  m_p_host = enet_host_create(&address, peers, CHANNELS, 0, 0);
  if (m_p_host == nullptr) {
    error = "cannot listen on UDP port " + std::to_string(m_settings.port) + " (in use?)";
    return -1;
  }
  m_p_host->checksum = enet_crc32;
  m_p_host->intercept = &RoomServer::intercept;
  m_p_host->duplicatePeers = PEERS_PER_ADDRESS;
  m_p_host->maximumPacketSize = MAX_PACKET;
  m_p_host->maximumWaitingData = MAX_WAITING;
  // Room for a few milliseconds of a busy relay's datagrams (the system's limit, net.core.rmem_max
  // and wmem_max, may keep it smaller).
  enet_socket_set_option(m_p_host->socket, ENET_SOCKOPT_RCVBUF, SOCKET_BUFFER);
  enet_socket_set_option(m_p_host->socket, ENET_SOCKOPT_SNDBUF, SOCKET_BUFFER);
  registry().emplace_back(m_p_host, this);
  m_peers.assign(peers, PeerState());
  m_interval_start_ms = nowMs();
  return 0;
}

std::uint16_t RoomServer::port() const { return m_p_host != nullptr ? m_p_host->address.port : 0; }

int RoomServer::intercept(ENetHost* p_host, ENetEvent*) {
  for (auto& entry : registry()) {
    if (entry.first == p_host) return entry.second->onDatagram();
  }
  return 0;
}

int RoomServer::onDatagram() {
  const std::int64_t now = nowMs();
  const std::uint32_t ip = m_p_host->receivedAddress.host;
  if (!m_limits.datagram(ip, now)) {
    ++m_counters.dropped;
    return 1;
  }
  // A datagram to the peer number no connection has is a connection attempt.
  if (m_p_host->receivedDataLength >= 2) {
    const unsigned peer_id = (static_cast<unsigned>(m_p_host->receivedData[0]) << 8 | m_p_host->receivedData[1]) &
                             ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (peer_id == ENET_PROTOCOL_MAXIMUM_PEER_ID && (m_half_open >= HALF_OPEN_MAX || !m_limits.connect(ip, now))) {
      ++m_counters.dropped;
      return 1;
    }
  }
  return 0;
}

RoomServer::PeerState& RoomServer::state(ENetPeer* p_peer) {
  return m_peers[static_cast<std::size_t>(p_peer - m_p_host->peers)];
}

void RoomServer::service(int timeout_ms) {
  if (m_p_host == nullptr) return;
  sweep();
  ENetEvent event;
  int wait = timeout_ms < 0 ? 0 : timeout_ms;
  while (enet_host_service(m_p_host, &event, static_cast<enet_uint32>(wait)) > 0) {
    wait = 0;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        onConnect(event.peer);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        onReceive(event.peer, event.packet->data, event.packet->dataLength, event.channelID);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        onDisconnect(event.peer, event.data);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    sweep();
  }
}

void RoomServer::onConnect(ENetPeer* p_peer) {
  PeerState& s = state(p_peer);
  s = PeerState();
  s.since_ms = nowMs();
  s.tokens = PACKETS_PER_SECOND / 2.0;
  s.refill_ms = s.since_ms;
  // A player silent this long is gone; the room is freed.
  enet_peer_timeout(p_peer, 0, 5000, 10000);
}

void RoomServer::onReceive(ENetPeer* p_peer, const std::uint8_t* p_data, std::size_t size, std::uint8_t channel) {
  PeerState& s = state(p_peer);
  const std::int64_t now = nowMs();
  s.tokens += static_cast<double>(now - s.refill_ms) * PACKETS_PER_SECOND / 1000.0;
  if (s.tokens > PACKETS_PER_SECOND / 2.0) s.tokens = PACKETS_PER_SECOND / 2.0;
  s.refill_ms = now;
  if (s.tokens < 1) {
    ++m_counters.dropped;
    return;
  }
  s.tokens -= 1;
  RoomMessage m;
  std::string reason;
  if (!decodeRoomMessage(p_data, size, m, reason)) {
    if (isOtherRoomVersion(p_data, size)) {
      refuse(p_peer, RoomRefusal::PROTOCOL);
      return;
    }
    bad(p_peer, reason);
    return;
  }
  switch (m.type) {
    case RoomType::CREATE:
      create(p_peer, m);
      break;
    case RoomType::JOIN:
      join(p_peer, m);
      break;
    case RoomType::USE_RELAY:
    case RoomType::DIRECT: {
      auto it = m_rooms.find(s.room);
      if (it == m_rooms.end() || it->second.state != RoomState::PAIRED) {
        ++m_counters.dropped;  // late, repeated, or from no room: nothing to do
        break;
      }
      setState(s.room, m.type == RoomType::USE_RELAY ? RoomState::RELAYED : RoomState::DIRECT, true);
      break;
    }
    case RoomType::DATA:
      relay(p_peer, m, channel == 0);
      break;
    default:
      bad(p_peer, "a message only the server sends");
      break;
  }
}

void RoomServer::bad(ENetPeer* p_peer, const std::string& reason) {
  ++m_counters.dropped;
  PeerState& s = state(p_peer);
  if (++s.bad == BAD_MESSAGES) {
    std::cout << "pounce-server: dropped a peer after " << BAD_MESSAGES << " bad messages (last: " << reason << ")"
              << std::endl;
    leaveRoom(p_peer, 0);
    enet_peer_disconnect(p_peer, 0);
  }
}

bool RoomServer::allowedAddress(const RoomAddress& a) const {
  // Only addresses of a home network are passed on: a reported public address would let a
  // player aim the other's punches at a stranger.
  const std::uint32_t ip = a.ip;
  return (ip >> 24) == 10 || (ip >> 20) == (172u << 4 | 1u) || (ip >> 16) == (192u << 8 | 168u) ||
         (ip >> 24) == 127 || (ip >> 16) == (169u << 8 | 254u) || (ip >> 22) == (100u << 2 | 1u);
}

void RoomServer::create(ENetPeer* p_peer, const RoomMessage& m) {
  PeerState& s = state(p_peer);
  if (!s.room.empty()) {
    bad(p_peer, "a second room asked for");
    return;
  }
  if (m_rooms.size() >= static_cast<std::size_t>(m_settings.max_rooms)) {
    refuse(p_peer, RoomRefusal::SERVER_FULL);
    return;
  }
  if (!m_limits.create(p_peer->address.host, nowMs())) {
    refuse(p_peer, RoomRefusal::TOO_MANY);
    return;
  }
  std::string code = newRoomCode();
  while (m_rooms.count(code) != 0 || m_expired.count(code) != 0) code = newRoomCode();
  Room& room = m_rooms[code];
  room.members[0] = p_peer;
  room.reported[0] = allowedAddress(m.local) ? m.local : RoomAddress();
  room.no_direct[0] = m.no_direct;
  room.created_ms = nowMs();
  s.room = code;
  s.member = 0;
  RoomMessage reply;
  reply.type = RoomType::ROOM;
  reply.code = code;
  send(p_peer, reply, true);
}

void RoomServer::join(ENetPeer* p_peer, const RoomMessage& m) {
  PeerState& s = state(p_peer);
  const std::int64_t now = nowMs();
  if (!s.room.empty()) {
    bad(p_peer, "a join from one already in a room");
    return;
  }
  if (!m_limits.joinAllowed(p_peer->address.host, now)) {
    refuse(p_peer, RoomRefusal::TOO_MANY);
    return;
  }
  auto it = m_rooms.find(m.code);
  if (it == m_rooms.end()) {
    m_limits.failedJoin(p_peer->address.host, now);
    refuse(p_peer, m_expired.count(m.code) != 0 ? RoomRefusal::EXPIRED : RoomRefusal::UNKNOWN);
    return;
  }
  Room& room = it->second;
  if (room.members[1] != nullptr) {
    refuse(p_peer, RoomRefusal::FULL);
    return;
  }
  room.members[1] = p_peer;
  room.reported[1] = allowedAddress(m.local) ? m.local : RoomAddress();
  room.no_direct[1] = m.no_direct;
  room.token = randomToken();
  room.state = RoomState::PAIRED;
  s.room = m.code;
  s.member = 1;
  for (int i = 0; i < 2; ++i) {
    ENetPeer* p_other = room.members[1 - i];
    RoomMessage paired;
    paired.type = RoomType::PAIRED;
    paired.role = i == 0 ? RoomRole::HOST : RoomRole::GUEST;
    paired.no_direct = room.no_direct[0] || room.no_direct[1];
    paired.token = room.token;
    paired.seen.ip = ntohl(p_other->address.host);
    paired.seen.port = p_other->address.port;
    paired.local = room.reported[1 - i];
    send(room.members[i], paired, true);
  }
}

void RoomServer::relay(ENetPeer* p_peer, const RoomMessage& m, bool reliable) {
  PeerState& s = state(p_peer);
  auto it = m_rooms.find(s.room);
  if (it == m_rooms.end() || it->second.state != RoomState::RELAYED) {
    ++m_counters.dropped;  // data before the relay is on, or after the room closed
    return;
  }
  if (reliable && ++s.reliable_relays > RELIABLE_RELAYS) {
    bad(p_peer, "too many reliable relays");
    return;
  }
  ENetPeer* p_other = it->second.members[1 - s.member];
  if (p_other == nullptr) return;
  send(p_other, m, reliable);
  ++m_counters.relay_packets;
  ++m_interval_packets;
  m_counters.relay_bytes += static_cast<long>(m.payload.size());
  m_interval_bytes += static_cast<long>(m.payload.size());
}

void RoomServer::setState(const std::string& code, RoomState next, bool tell) {
  auto it = m_rooms.find(code);
  if (it == m_rooms.end()) return;
  it->second.state = next;
  if (next != RoomState::RELAYED || !tell) return;
  RoomMessage m;
  m.type = RoomType::RELAYED;
  for (ENetPeer* p : it->second.members) {
    if (p != nullptr) send(p, m, true);
  }
}

void RoomServer::leaveRoom(ENetPeer* p_peer, std::uint32_t code) {
  PeerState& s = state(p_peer);
  if (s.room.empty()) return;
  auto it = m_rooms.find(s.room);
  s.room.clear();
  s.since_ms = nowMs();
  if (it == m_rooms.end()) return;
  ENetPeer* p_other = it->second.members[1 - s.member];
  m_rooms.erase(it);
  if (p_other == nullptr) return;
  PeerState& o = state(p_other);
  o.room.clear();
  o.since_ms = nowMs();
  RoomMessage m;
  m.type = RoomType::PEER_LEFT;
  m.close_code = code;
  send(p_other, m, true);
}

void RoomServer::onDisconnect(ENetPeer* p_peer, std::uint32_t code) {
  leaveRoom(p_peer, code);
  state(p_peer) = PeerState();
}

void RoomServer::send(ENetPeer* p_peer, const RoomMessage& m, bool reliable) {
  const std::vector<std::uint8_t> bytes = encodeRoomMessage(m);
  ENetPacket* p_packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (p_packet == nullptr) return;
  if (enet_peer_send(p_peer, reliable ? 0 : 1, p_packet) != 0) enet_packet_destroy(p_packet);
}

void RoomServer::refuse(ENetPeer* p_peer, RoomRefusal why) {
  RoomMessage m;
  m.type = RoomType::REFUSED;
  m.refusal = why;
  send(p_peer, m, true);
  enet_peer_disconnect_later(p_peer, 0);
}

void RoomServer::sweep() {
  const std::int64_t now = nowMs();
  if (now - m_last_sweep_ms < 50) return;
  m_last_sweep_ms = now;
  int half_open = 0;
  for (std::size_t i = 0; i < m_p_host->peerCount; ++i) {
    ENetPeer* p = &m_p_host->peers[i];
    PeerState& s = m_peers[i];
    if (p->state == ENET_PEER_STATE_DISCONNECTED) {
      s.since_ms = 0;
    } else if (halfOpen(p->state)) {
      if (s.since_ms == 0) s.since_ms = now;
      if (now - s.since_ms >= HALF_OPEN_MS) {
        enet_peer_reset(p);  // silently: a source that never answered is sent nothing more
        s = PeerState();
      } else {
        ++half_open;
      }
    } else if (p->state == ENET_PEER_STATE_CONNECTED && s.room.empty() && now - s.since_ms >= IDLE_MS) {
      enet_peer_disconnect(p, 0);
      s.since_ms = now;
    }
  }
  m_half_open = half_open;
  const std::int64_t expire_ms = static_cast<std::int64_t>(m_settings.expire_s) * 1000;
  for (auto it = m_rooms.begin(); it != m_rooms.end();) {
    Room& room = it->second;
    if (room.state != RoomState::WAITING || now - room.created_ms < expire_ms) {
      ++it;
      continue;
    }
    ENetPeer* p_host = room.members[0];
    if (p_host != nullptr) {
      PeerState& s = state(p_host);
      s.room.clear();
      s.since_ms = now;
      refuse(p_host, RoomRefusal::EXPIRED);
    }
    if (m_expired.size() >= MAX_EXPIRED_KEPT) {
      m_expired.erase(m_expired_order.front());
      m_expired_order.pop_front();
    }
    m_expired[it->first] = now;
    m_expired_order.push_back(it->first);
    it = m_rooms.erase(it);
  }
  if (now - m_last_slow_sweep_ms < 1000) return;
  m_last_slow_sweep_ms = now;
  m_limits.sweep(now);
  while (!m_expired_order.empty() && now - m_expired[m_expired_order.front()] >= EXPIRED_KEPT_MS) {
    m_expired.erase(m_expired_order.front());
    m_expired_order.pop_front();
  }
}

void RoomServer::close(int wait_ms) {
  if (m_p_host == nullptr) return;
  RoomMessage bye;
  bye.type = RoomType::GOODBYE;
  for (std::size_t i = 0; i < m_p_host->peerCount; ++i) {
    ENetPeer* p = &m_p_host->peers[i];
    if (p->state != ENET_PEER_STATE_CONNECTED) continue;
    send(p, bye, true);
    enet_peer_disconnect_later(p, CLOSE_SERVER);
  }
  m_rooms.clear();
  const std::int64_t until = nowMs() + wait_ms;
  ENetEvent event;
  while (m_p_host->connectedPeers > 0 && nowMs() < until) {
    if (enet_host_service(m_p_host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
      enet_packet_destroy(event.packet);
    }
  }
  enet_host_flush(m_p_host);
}

RoomServer::Counters RoomServer::counters() const {
  Counters c = m_counters;
  c.rooms_open = static_cast<long>(m_rooms.size());
  c.rooms_waiting = c.relayed = c.direct = 0;
  for (const auto& entry : m_rooms) {
    if (entry.second.state == RoomState::WAITING) ++c.rooms_waiting;
    if (entry.second.state == RoomState::RELAYED) ++c.relayed;
    if (entry.second.state == RoomState::DIRECT) ++c.direct;
  }
  return c;
}

std::string RoomServer::statusLine() {
  const Counters c = counters();
  const std::int64_t now = nowMs();
  const double seconds = now > m_interval_start_ms ? static_cast<double>(now - m_interval_start_ms) / 1000.0 : 1.0;
  char line[256];
  std::snprintf(line, sizeof line,
                "%ld rooms open (%ld waiting), matches %ld relayed %ld direct, relay %.0f packets/s %.0f bytes/s, "
                "%ld dropped",
                c.rooms_open, c.rooms_waiting, c.relayed, c.direct, static_cast<double>(m_interval_packets) / seconds,
                static_cast<double>(m_interval_bytes) / seconds, c.dropped);
  m_interval_start_ms = now;
  m_interval_packets = 0;
  m_interval_bytes = 0;
  return line;
}
