// RoomServer's rooms, whichever door a member came through. Before ENet sees a datagram,
// intercept() applies the per-source limits and refuses new connections beyond the half-open
// cap; a connection that has not answered ENet's reply within HALF_OPEN_MS is reset silently,
// so an unverified source gets at most two replies (about 1.9 times the bytes of its one
// request). Room messages travel only over connections that completed ENet's round trip or the
// WebSocket upgrade. A member is an id: ENet's peers first, then the door's connections.
#include "RoomServer.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <utility>

#include "protocol/RoomCode.h"

namespace {

const int CHANNELS = 2;  // 0: reliable room messages and relayed handshakes; 1: relayed inputs
const std::size_t MAX_PACKET = 4096;  // a session description fits
// ENet's cap on data held for one peer while packets wait to be put together or delivered, so a
// single peer cannot tie up memory without bound.
const std::size_t MAX_WAITING = 64 * 1024;
// The sweep drops the oldest remembered code once this many are held, so m_expired stays bounded
// however many rooms run out within EXPIRED_KEPT_MS.
const std::size_t MAX_EXPIRED_KEPT = 4096;
const std::int64_t EXPIRED_KEPT_MS = 60LL * 60 * 1000;
const std::uint32_t CLOSE_SERVER = 6;  // the link's close code when the server goes
const int SOCKET_BUFFER = 4 * 1024 * 1024;

// A steady clock, because each use is a difference between two readings: setting the system's time
// must not expire rooms or refill allowances.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Several servers may live in one process, yet ENet is set up once; the matching shut-down is
// registered just when the set-up worked.
void startENet() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() == 0) atexit(enet_deinitialize);
  });
}

// The one server a host belongs to, for the intercept callback (ENet gives it no user data).
std::vector<std::pair<ENetHost*, RoomServer*>>& registry() {
  // An entry is added in open() and taken out by the destructor before its host is destroyed, so
  // intercept() does not reach a dead server.
  static std::vector<std::pair<ENetHost*, RoomServer*>> all;
  return all;
}

// The states an incoming connection passes through before ENet reports it as connected. Peers in
// them count towards HALF_OPEN_MAX and are timed against HALF_OPEN_MS by the sweep.
bool halfOpen(ENetPeerState s) {
  return s == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || s == ENET_PEER_STATE_CONNECTION_PENDING ||
         s == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

}  // namespace

// Two peers are set aside for each room's players and SPARE_PEERS for the rest. The result is
// negative when the rooms alone need more peers than ENet has; open() turns that into an error.
int RoomServer::watchersThatFit(int max_rooms) { return ENET_PEER_LIMIT - 2 * max_rooms - SPARE_PEERS; }

int RoomServer::defaultWatchers(int max_rooms) { return std::min(DEFAULT_WATCHERS, watchersThatFit(max_rooms)); }

RoomServer::RoomServer(const Settings& settings) : m_settings(settings) { startENet(); }

RoomServer::~RoomServer() {
  // Set first, because taking the door down calls back into this object: from here on, messages
  // are ignored and new WebSocket connections are refused.
  m_closing = true;
  m_p_door.reset();  // its connections' ends come back through wsClosed, with the door already gone
  // The host must outlive the door: a browser's end may send PEER_LEFT to a native member through
  // it.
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
  m_max_watchers = m_settings.max_watchers < 0 ? defaultWatchers(m_settings.max_rooms) : m_settings.max_watchers;
  // The default is already capped at what fits, so for it the second test matters: too many rooms
  // make it negative. The first test catches a configured number that is too high.
  if (m_max_watchers > watchersThatFit(m_settings.max_rooms) || m_max_watchers < 0) {
    error = std::to_string(m_settings.max_rooms) + " rooms leave ENet peers for at most " +
            std::to_string(std::max(0, watchersThatFit(m_settings.max_rooms))) + " watchers";
    return -1;
  }
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = m_settings.port;
  if (!m_settings.bind.empty() && enet_address_set_host_ip(&address, m_settings.bind.c_str()) != 0) {
    error = "not an IPv4 address to listen on: '" + m_settings.bind + "'";
    return -1;
  }
  // This is also the border between the two kinds of id: below it an ENet peer's index, from it
  // upwards a door slot plus m_enet_peers. At the highest watcher count the sum is exactly
  // ENET_PEER_LIMIT, since watchersThatFit() subtracts the other two terms from it.
  m_enet_peers = 2 * m_settings.max_rooms + SPARE_PEERS + m_max_watchers;
  m_p_host = enet_host_create(&address, static_cast<std::size_t>(m_enet_peers), CHANNELS, 0, 0);
  if (m_p_host == nullptr) {
    error = "cannot listen on UDP port " + std::to_string(m_settings.port) + " (in use?)";
    return -1;
  }
  // Both ends must use the same checksum, as ENet drops a datagram whose checksum does not match.
  m_p_host->checksum = enet_crc32;
  m_p_host->intercept = &RoomServer::intercept;
  m_p_host->duplicatePeers = PEERS_PER_ADDRESS;
  m_p_host->maximumPacketSize = MAX_PACKET;
  m_p_host->maximumWaitingData = MAX_WAITING;
  // Room for a few milliseconds of a busy relay's datagrams (the system's limit, net.core.rmem_max
  // and wmem_max, may keep it smaller).
  enet_socket_set_option(m_p_host->socket, ENET_SOCKOPT_RCVBUF, SOCKET_BUFFER);
  enet_socket_set_option(m_p_host->socket, ENET_SOCKOPT_SNDBUF, SOCKET_BUFFER);
  // Registered before the first service(), so that the limits already apply to the first datagram
  // ENet reads.
  registry().emplace_back(m_p_host, this);
  int ws_slots = 0;
  if (m_settings.ws) {
    // The door holds as many connections as ENet holds peers.
    WsDoor::Settings door;
    door.bind = m_settings.bind;
    door.port = m_settings.ws_port;
    door.tls_cert = m_settings.tls_cert;
    door.tls_key = m_settings.tls_key;
    door.max_connections = m_enet_peers;
    door.per_address = PEERS_PER_ADDRESS;
    door.max_upgrading = HALF_OPEN_MAX;
    m_p_door = std::make_unique<WsDoor>(door, static_cast<WsDoor::Listener&>(*this));
    if (m_p_door->open(error) != 0) {
      m_p_door.reset();
      return -1;
    }
    // Lets service() sleep in the door's loop and still wake for UDP traffic.
    if (!m_p_door->watch(m_p_host->socket)) {
      error = "cannot watch the UDP socket and the WebSocket door together";
      m_p_door.reset();
      return -1;
    }
    ws_slots = door.max_connections;
  }
  // One entry per id. The table is not resized after this, so a PeerState reference stays valid
  // across calls that open, close or refuse other members.
  m_peers.assign(static_cast<std::size_t>(m_enet_peers + ws_slots), PeerState());
  m_interval_start_ms = nowMs();
  return 0;
}

std::uint16_t RoomServer::port() const { return m_p_host != nullptr ? m_p_host->address.port : 0; }
std::uint16_t RoomServer::wsPort() const { return m_p_door != nullptr ? m_p_door->port() : 0; }
bool RoomServer::wsTls() const { return m_p_door != nullptr && m_p_door->tls(); }

// Returning 1 makes ENet discard the datagram unread, and 0 lets it carry on as usual.
int RoomServer::intercept(ENetHost* p_host, ENetEvent*) {
  for (auto& entry : registry()) {
    if (entry.first == p_host) return entry.second->onDatagram();
  }
  return 0;
}

// The general limit is charged for each datagram, connection attempts included; an attempt must
// then also pass the half-open cap and the source's connection limit.
int RoomServer::onDatagram() {
  const std::int64_t now = nowMs();
  const std::uint32_t ip = m_p_host->receivedAddress.host;
  if (!m_limits.datagram(ip, now)) {
    ++m_counters.dropped;
    return 1;
  }
  // A datagram to the peer number no connection has is a connection attempt.
  if (m_p_host->receivedDataLength >= 2) {
    // ENet's header starts with the peer number in network order, with flags in the top bits that
    // the mask removes. Bytes 8F FF give 0x8FFF, masked to 0xFFF, the number used by a sender that
    // has no peer yet.
    const unsigned peer_id = (static_cast<unsigned>(m_p_host->receivedData[0]) << 8 | m_p_host->receivedData[1]) &
                             ENET_PROTOCOL_MAXIMUM_PEER_ID;
    // The cap is tested first, so an attempt turned away by it does not use up the source's own
    // connection allowance. m_half_open is the count made by the latest sweep.
    if (peer_id == ENET_PROTOCOL_MAXIMUM_PEER_ID && (m_half_open >= HALF_OPEN_MAX || !m_limits.connect(ip, now))) {
      ++m_counters.dropped;
      return 1;
    }
  }
  return 0;
}

// ENet's peer array stays in place for the host's life, so the index serves as an id for as long
// as the connection lasts.
int RoomServer::idOf(const ENetPeer* p_peer) const { return static_cast<int>(p_peer - m_p_host->peers); }

// Null means the id belongs to the door; send() and disconnect() choose their path by it. The id
// must be a real one, so callers test a room's member against NONE first.
ENetPeer* RoomServer::enetPeer(int id) const { return id < m_enet_peers ? &m_p_host->peers[id] : nullptr; }

bool RoomServer::isWs(int id) const { return id >= m_enet_peers; }

RoomServer::PeerState& RoomServer::state(int id) { return m_peers[static_cast<std::size_t>(id)]; }

RoomAddress RoomServer::seenAddress(int id) const {
  const ENetPeer* p = enetPeer(id);
  if (p == nullptr) return RoomAddress();  // a browser is never punched to
  // ENet keeps the host in network order but the port in host order, so just the address is
  // converted.
  return RoomAddress{ntohl(p->address.host), p->address.port};
}

void RoomServer::service(int timeout_ms) {
  if (m_p_host == nullptr) return;
  sweep();
  ENetEvent event;
  // Without a door, the first ENet call may wait and the later ones get 0, so what has arrived is
  // drained without sleeping again. Sweeping inside the loop keeps the timeouts running under
  // steady traffic; sweep() limits its own rate.
  int wait = timeout_ms < 0 ? 0 : timeout_ms;
  if (m_p_door == nullptr) {
    while (enet_host_service(m_p_host, &event, static_cast<enet_uint32>(wait)) > 0) {
      wait = 0;
      onEnetEvent(event);
      sweep();
    }
    return;
  }
  // Both doors in one wait: the door's loop watches ENet's socket too.
  enet_host_flush(m_p_host);
  // ENet was flushed just before this, because packets queued by enet_peer_send() leave at a flush
  // or a service call and would otherwise sit out the whole wait.
  m_p_door->service(wait);
  while (enet_host_service(m_p_host, &event, 0) > 0) {
    onEnetEvent(event);
    sweep();
  }
  sweep();
}

void RoomServer::onEnetEvent(ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      opened(idOf(event.peer), event.peer->address.host, event.peer->address.port);
      // A player silent this long is gone; the room is freed.
      enet_peer_timeout(event.peer, 0, 5000, 10000);
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      onReceive(idOf(event.peer), event.packet->data, event.packet->dataLength, event.channelID == 0);
      // ENet hands a received packet over to the application, which must free it; onReceive() has
      // finished with the bytes by now.
      enet_packet_destroy(event.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      // The data of the event is the code the other side gave when disconnecting; leaveRoom()
      // passes it on to the remaining member as close_code.
      closed(idOf(event.peer), event.data);
      break;
    case ENET_EVENT_TYPE_NONE:
      break;
  }
}

// Slots are reused, so all state of the former holder is wiped, its room, strikes and relay count
// included, before the new connection is recorded.
void RoomServer::opened(int id, std::uint32_t ip, std::uint16_t port) {
  PeerState& s = state(id);
  s = PeerState();
  s.open = true;
  s.ip = ip;
  s.port = port;
  s.since_ms = nowMs();
  // A new connection starts with a full allowance, half a second's worth of packets.
  s.tokens = PACKETS_PER_SECOND / 2.0;
  s.refill_ms = s.since_ms;
}

void RoomServer::onReceive(int id, const std::uint8_t* p_data, std::size_t size, bool reliable) {
  PeerState& s = state(id);
  if (m_closing || !s.open) return;
  const std::int64_t now = nowMs();
  // A token bucket: time refills it at PACKETS_PER_SECOND and each message takes one token. A gap
  // of 100 ms earns a tenth of PACKETS_PER_SECOND, and the cap on the next line limits a burst
  // after a long silence to half a second's worth. A message without a token is dropped but is not
  // a strike.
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
    // Asked before counting a strike, so a client speaking another version of the protocol learns
    // why it is turned away.
    if (isOtherRoomVersion(p_data, size)) {
      refuse(id, RoomRefusal::PROTOCOL);
      return;
    }
    bad(id, reason);
    return;
  }
  // A watcher sends nothing but its WATCH and PINGs.
  if (s.watcher && m.type != RoomType::PING) {
    bad(id, "a watcher may only ping");
    return;
  }
  switch (m.type) {
    case RoomType::CREATE:
      create(id, m);
      break;
    case RoomType::JOIN:
      join(id, m);
      break;
    case RoomType::WATCH:
      watch(id, m);
      break;
    case RoomType::USE_RELAY:
    case RoomType::DIRECT: {
      auto it = m_rooms.find(s.room);
      // Either player's report settles the route, and the first one takes the room out of PAIRED.
      // If one says DIRECT and the other then says USE_RELAY, the second lands here and changes
      // nothing.
      if (it == m_rooms.end() || it->second.state != RoomState::PAIRED) {
        ++m_counters.dropped;  // late, repeated, or from no room: nothing to do
        break;
      }
      setState(s.room, m.type == RoomType::USE_RELAY ? RoomState::RELAYED : RoomState::DIRECT, true);
      break;
    }
    case RoomType::DATA:
      relay(id, m, reliable);
      break;
    case RoomType::SESSION:
      session(id, m);
      break;
    case RoomType::FRAMES:
      frames(id, m);
      break;
    case RoomType::PING: {
      RoomMessage pong;
      pong.type = RoomType::PONG;
      pong.stamp = m.stamp;
      send(id, pong, true);
      break;
    }
    default:
      bad(id, "a message only the server sends");
      break;
  }
}

void RoomServer::bad(int id, const std::string& reason) {
  ++m_counters.dropped;
  PeerState& s = state(id);
  // Tested for equality so that the log line and the disconnect happen once, even if more bad
  // messages arrive while the connection is closing.
  if (++s.bad == BAD_MESSAGES) {
    std::cout << "pounce-server: dropped a " << (isWs(id) ? "WebSocket connection" : "peer") << " after "
              << BAD_MESSAGES << " bad messages (last: " << reason << ")" << std::endl;
    // The room is left first, so the other member hears of it now and not when the disconnect
    // completes.
    leaveRoom(id, 0);
    disconnect(id, 0, false);
  }
}

bool RoomServer::allowedAddress(const RoomAddress& a) const {
  // Only addresses of a home network are passed on: a reported public address would let a
  // player aim the other's punches at a stranger.
  const std::uint32_t ip = a.ip;
  // Each shift leaves just the network part, with the address in host order. After 172, a second
  // octet of 16 to 31 gives 172 * 16 + 1 = 2753; after 100, one of 64 to 127 gives 100 * 4 + 1 =
  // 401, while 128 gives 402 and is refused.
  return (ip >> 24) == 10 || (ip >> 20) == (172u << 4 | 1u) || (ip >> 16) == (192u << 8 | 168u) ||
         (ip >> 24) == 127 || (ip >> 16) == (169u << 8 | 254u) || (ip >> 22) == (100u << 2 | 1u);
}

void RoomServer::create(int id, const RoomMessage& m) {
  PeerState& s = state(id);
  if (!s.room.empty()) {
    bad(id, "a second room asked for");
    return;
  }
  if (m_rooms.size() >= static_cast<std::size_t>(m_settings.max_rooms)) {
    refuse(id, RoomRefusal::SERVER_FULL);
    return;
  }
  if (!m_limits.create(s.ip, nowMs())) {
    refuse(id, RoomRefusal::TOO_MANY);
    return;
  }
  // Codes that ran out lately are avoided too; otherwise a friend arriving late with an old code
  // would land in a stranger's room.
  std::string code = newRoomCode();
  while (m_rooms.count(code) != 0 || m_expired.count(code) != 0) code = newRoomCode();
  Room& room = m_rooms[code];
  room.members[0] = id;
  room.reported[0] = !isWs(id) && allowedAddress(m.local) ? m.local : RoomAddress();
  // A browser cannot take part in a direct connection, so it counts as having asked for none.
  room.no_direct[0] = m.no_direct || isWs(id);
  room.created_ms = nowMs();
  s.room = code;
  // Member 0 is the host and member 1 the guest; hostedRoom() accepts a session and frames from
  // member 0 alone.
  s.member = 0;
  RoomMessage reply;
  reply.type = RoomType::ROOM;
  reply.code = code;
  send(id, reply, true);
}

// The common gate for join() and watch(). When it returns null the sender has already been refused
// or given a strike, so the caller just returns.
RoomServer::Room* RoomServer::openRoomFor(int id, const RoomMessage& m, const char* asked) {
  PeerState& s = state(id);
  const std::int64_t now = nowMs();
  if (!s.room.empty()) {
    bad(id, std::string("a ") + asked + " from one already in a room");
    return nullptr;
  }
  // Joining and watching count alike against guessing codes.
  if (!m_limits.joinAllowed(s.ip, now)) {
    refuse(id, RoomRefusal::TOO_MANY);
    return nullptr;
  }
  auto it = m_rooms.find(m.code);
  if (it == m_rooms.end() || it->second.state == RoomState::ENDED) {
    // Just failures are charged, so that guessing codes runs into the limit while joining real
    // rooms does not.
    m_limits.failedJoin(s.ip, now);
    refuse(id, m_expired.count(m.code) != 0 ? RoomRefusal::EXPIRED : RoomRefusal::UNKNOWN);
    return nullptr;
  }
  return &it->second;
}

void RoomServer::join(int id, const RoomMessage& m) {
  Room* p_room = openRoomFor(id, m, "join");
  if (p_room == nullptr) return;
  Room& room = *p_room;
  PeerState& s = state(id);
  const std::int64_t now = nowMs();
  if (room.members[1] != NONE) {
    refuse(id, RoomRefusal::FULL);
    return;
  }
  room.members[1] = id;
  room.reported[1] = !isWs(id) && allowedAddress(m.local) ? m.local : RoomAddress();
  room.no_direct[1] = m.no_direct || isWs(id);
  // Both players receive this same token in their PAIRED messages.
  room.token = randomToken();
  room.state = RoomState::PAIRED;
  s.room = m.code;
  s.member = 1;
  // A browser cannot punch: neither is told an address, and the server relays at once.
  const bool browser = isWs(room.members[0]) || isWs(room.members[1]);
  // Each player is told about the other: with i = 0 the host gets the guest's addresses, from
  // index 1 - i. If either wants no direct connection, both are told so.
  for (int i = 0; i < 2; ++i) {
    RoomMessage paired;
    paired.type = RoomType::PAIRED;
    paired.role = i == 0 ? RoomRole::HOST : RoomRole::GUEST;
    paired.no_direct = room.no_direct[0] || room.no_direct[1];
    paired.token = room.token;
    if (!browser) {
      paired.seen = seenAddress(room.members[1 - i]);
      paired.local = room.reported[1 - i];
    }
    send(room.members[i], paired, true);
  }
  // Comes after the loop because both messages travel on the reliable, ordered channel: each
  // player hears PAIRED before RELAYED.
  if (browser) setState(m.code, RoomState::RELAYED, true);
  // Forced, as the guest has not heard the count yet even when it has not changed since the host
  // was told.
  tellWatchers(room, now, true);
}

void RoomServer::relay(int id, const RoomMessage& m, bool reliable) {
  PeerState& s = state(id);
  auto it = m_rooms.find(s.room);
  if (it == m_rooms.end() || it->second.state != RoomState::RELAYED) {
    ++m_counters.dropped;  // data before the relay is on, or after the room closed
    return;
  }
  // Reliability is decided by the kind of sender. A native member chooses it by channel but gets a
  // strike, and no relay, past RELIABLE_RELAYS; a browser has no choice, so its first
  // RELIABLE_RELAYS messages count as reliable and the later ones do not.
  if (isWs(id)) {
    // A browser's messages all come reliably; the first (the handshake) go on reliably to
    // a native member, the inputs after them as the native game sends its own.
    reliable = s.reliable_relays < RELIABLE_RELAYS;
    if (reliable) ++s.reliable_relays;
  } else if (reliable && ++s.reliable_relays > RELIABLE_RELAYS) {
    bad(id, "too many reliable relays");
    return;
  }
  const int other = it->second.members[1 - s.member];
  if (other == NONE) return;
  send(other, m, reliable);
  // Counted twice: the running totals stay, while the interval's figures are reset by
  // statusLine(). The bytes are those of the payload, without any headers.
  ++m_counters.relay_packets;
  ++m_interval_packets;
  m_counters.relay_bytes += static_cast<long>(m.payload.size());
  m_interval_bytes += static_cast<long>(m.payload.size());
}

// Only the change to RELAYED is announced to the members; the other states are just recorded.
void RoomServer::setState(const std::string& code, RoomState next, bool tell) {
  auto it = m_rooms.find(code);
  if (it == m_rooms.end()) return;
  it->second.state = next;
  if (next != RoomState::RELAYED || !tell) return;
  RoomMessage m;
  m.type = RoomType::RELAYED;
  for (int member : it->second.members) {
    if (member != NONE) send(member, m, true);
  }
}

// What happens depends on who leaves. If the host goes, a guest still there is released and the
// room ends at once. If the guest goes first, the room is marked ENDED but the host stays its
// member, so hostedRoom() still accepts its last frames; the room closes when the host leaves too.
// The code goes to the other member and, at the end, to the watchers.
void RoomServer::leaveRoom(int id, std::uint32_t code) {
  PeerState& s = state(id);
  if (s.room.empty()) return;
  if (s.watcher) {
    leaveWatching(id);
    return;
  }
  // A copy, because s.room is cleared before endRoom() needs the code.
  const std::string room_code = s.room;
  auto it = m_rooms.find(room_code);
  s.room.clear();
  s.since_ms = nowMs();
  if (it == m_rooms.end()) return;
  Room& room = it->second;
  const int other = room.members[1 - s.member];
  room.members[s.member] = NONE;
  if (other != NONE) {
    RoomMessage m;
    m.type = RoomType::PEER_LEFT;
    m.close_code = code;
    send(other, m, true);
  }
  if (s.member == 1 && other != NONE) {
    // The guest left: the match is over, but the host may still send its last frames; the
    // watchers are let go when it leaves too (or idles past IDLE_MS).
    room.state = RoomState::ENDED;
    // Restarts the host's idle time, so that it gets the full IDLE_MS for its last frames.
    state(other).since_ms = nowMs();
    return;
  }
  if (other != NONE) {
    PeerState& o = state(other);
    o.room.clear();
    o.since_ms = nowMs();
    room.members[1 - s.member] = NONE;
  }
  endRoom(room_code, code);
}

// An ended room whose host is still present is not finished, since more frames may come.
bool RoomServer::finished(const Room& room) { return room.state == RoomState::ENDED && room.members[0] == NONE; }

void RoomServer::endRoom(const std::string& code, std::uint32_t close_code) {
  auto it = m_rooms.find(code);
  if (it == m_rooms.end()) return;
  Room& room = it->second;
  // State, code and members are set before the pump, because pumpWatcher() says goodbye just in a
  // finished room and sends end_code with it. Watchers that one burst does not satisfy keep the
  // room alive, and the sweep goes on serving them.
  room.state = RoomState::ENDED;
  room.end_code = close_code;
  room.members[0] = room.members[1] = NONE;
  pumpWatchers(room, BACKLOG_BURST);
  eraseIfDone(code);
}

void RoomServer::eraseIfDone(const std::string& code) {
  auto it = m_rooms.find(code);
  if (it != m_rooms.end() && finished(it->second) && it->second.watchers.empty()) m_rooms.erase(it);
}

void RoomServer::watch(int id, const RoomMessage& m) {
  Room* p_room = openRoomFor(id, m, "watch");
  if (p_room == nullptr) return;
  Room& room = *p_room;
  PeerState& s = state(id);
  const std::int64_t now = nowMs();
  if (room.watchers.size() >= static_cast<std::size_t>(m_settings.room_watchers) || m_watchers >= m_max_watchers) {
    refuse(id, RoomRefusal::WATCHERS_FULL);
    return;
  }
  // A watcher starts from frame 1, and this room no longer keeps all of its frames, so a newcomer
  // could not catch up.
  if (room.too_long) {
    refuse(id, RoomRefusal::TOO_LONG);
    return;
  }
  room.watchers.push_back(id);
  ++m_watchers;
  s.room = m.code;
  s.watcher = true;
  s.session_sent = false;
  s.next_frame = 1;
  RoomMessage watching;
  watching.type = RoomType::WATCHING;
  watching.code = m.code;
  watching.watchers = static_cast<std::uint16_t>(room.watchers.size());
  // Sent ahead of the pump, so that the confirmation reaches the watcher before the session and
  // the frames.
  send(id, watching, true);
  tellWatchers(room, now, false);
  pumpWatcher(room, id, BACKLOG_BURST);
}

void RoomServer::leaveWatching(int id) {
  PeerState& s = state(id);
  const std::string code = s.room;
  s.room.clear();
  s.watcher = false;
  s.since_ms = nowMs();
  auto it = m_rooms.find(code);
  if (it == m_rooms.end()) return;
  std::vector<int>& w = it->second.watchers;
  auto at = std::find(w.begin(), w.end(), id);
  // The server-wide count goes down just when the id was really in the list, which keeps
  // m_watchers equal to the sum over the rooms.
  if (at == w.end()) return;
  w.erase(at);
  --m_watchers;
  tellWatchers(it->second, nowMs(), false);
  eraseIfDone(code);
}

RoomServer::Room* RoomServer::hostedRoom(int id, const char* what) {
  const PeerState& s = state(id);
  auto it = m_rooms.find(s.room);
  if (it == m_rooms.end() || s.member != 0) {
    bad(id, std::string(what) + " from one not hosting a room");
    return nullptr;
  }
  return &it->second;
}

void RoomServer::session(int id, const RoomMessage& m) {
  Room* p_room = hostedRoom(id, "a session");
  if (p_room == nullptr) return;
  Room& room = *p_room;
  // The decoder accepts no empty session payload, so an empty one here means that none has come
  // yet.
  if (!room.session.empty()) {
    bad(id, "a second session");
    return;
  }
  room.session = m.payload;
  pumpWatchers(room, 1);
}

void RoomServer::frames(int id, const RoomMessage& m) {
  Room* p_room = hostedRoom(id, "frames");
  if (p_room == nullptr) return;
  Room& room = *p_room;
  // Frames must join up without gaps or repeats: after a message with first_frame 1 and 10 frames,
  // the next must start at 11. pumpWatcher() relies on this to find a frame by its position.
  if (m.first_frame != room.next_frame) {
    bad(id, "frames out of order");
    return;
  }
  const std::size_t count = m.frameCount();
  room.next_frame = m.first_frame + static_cast<std::uint32_t>(count);
  // Once too_long is set nothing more is kept, even a message small enough to fit: room.frames
  // must stay an unbroken run from frame 1, and such a message would follow a gap.
  if (!room.too_long && room.frames.size() / FRAME_BYTES + count <= m_settings.kept_frames) {
    room.frames.insert(room.frames.end(), m.payload.begin(), m.payload.end());
    pumpWatchers(room, 1);
    return;
  }
  // Past what is kept: the watchers following live go on; one still catching up never could.
  room.too_long = true;
  const std::vector<int> watchers = room.watchers;
  for (int w : watchers) {
    PeerState& ws = state(w);
    // True for a watcher that has everything before this message, so it can be sent straight on
    // without being kept.
    if (ws.session_sent && ws.next_frame == m.first_frame) {
      send(w, m, true);
      ws.next_frame = room.next_frame;
    } else {
      // Leaving comes before the refusal, so the later close finds no room to leave. The host is
      // still a member, so the room cannot be erased here while it is in use.
      leaveWatching(w);
      refuse(w, RoomRefusal::TOO_LONG);
    }
  }
}

// Leaves the room itself in place even when the last watcher goes; callers erase it afterwards
// through eraseIfDone(), so the reference stays good.
void RoomServer::pumpWatchers(Room& room, int burst) {
  const std::vector<int> watchers = room.watchers;  // a watcher let go leaves the list
  for (int w : watchers) pumpWatcher(room, w, burst);
}

// Sends one watcher the session, then up to burst messages of kept frames, and lets it go once the
// room is finished and it has everything. Returns true if it was let go. Frames wait for the
// session, even if the host sent them first.
bool RoomServer::pumpWatcher(Room& room, int id, int burst) {
  PeerState& w = state(id);
  if (!w.session_sent && !room.session.empty()) {
    RoomMessage m;
    m.type = RoomType::SESSION;
    m.payload = room.session;
    send(id, m, true);
    w.session_sent = true;
  }
  // One past the last kept frame. With 100 frames kept it is 101; a watcher whose next_frame is 41
  // has 60 to come, starting at byte 40 * FRAME_BYTES, sent in pieces of at most
  // MAX_FRAMES_PER_MESSAGE.
  const std::uint32_t kept_end = 1 + static_cast<std::uint32_t>(room.frames.size() / FRAME_BYTES);
  for (int sent = 0; w.session_sent && w.next_frame < kept_end && sent < burst; ++sent) {
    // A browser that reads slowly is left alone until its queue shrinks; next_frame remembers
    // where to resume at a later pump.
    if (isWs(id) && (m_p_door == nullptr || m_p_door->queued(id - m_enet_peers) >= BACKLOG_QUEUE)) break;
    const std::uint32_t n = std::min<std::uint32_t>(MAX_FRAMES_PER_MESSAGE, kept_end - w.next_frame);
    const auto from = room.frames.begin() + static_cast<std::ptrdiff_t>((w.next_frame - 1) * FRAME_BYTES);
    RoomMessage m;
    m.type = RoomType::FRAMES;
    m.first_frame = w.next_frame;
    m.payload.assign(from, from + static_cast<std::ptrdiff_t>(n * FRAME_BYTES));
    send(id, m, true);
    w.next_frame += n;
  }
  if (!finished(room)) return false;
  // Without a session no frame can ever be sent, so such a watcher is let go at once.
  if (!room.session.empty() && w.next_frame < room.next_frame) return false;  // frames still to send
  RoomMessage left;
  left.type = RoomType::PEER_LEFT;
  left.close_code = room.end_code;
  send(id, left, true);
  const std::string code = w.room;
  auto at = std::find(room.watchers.begin(), room.watchers.end(), id);
  if (at != room.watchers.end()) {
    room.watchers.erase(at);
    --m_watchers;
  }
  // Cleared before disconnecting, so that the close reported later finds no room to leave and
  // m_watchers is not lowered twice.
  w.room.clear();
  w.watcher = false;
  w.since_ms = nowMs();
  disconnect(id, 0, true);
  return true;
}

void RoomServer::tellWatchers(Room& room, std::int64_t now, bool force) {
  const int count = static_cast<int>(room.watchers.size());
  // An unforced call speaks up just when the count has changed, and by the next test no sooner
  // than WATCHERS_EVERY_MS after the last telling, so a crowd coming and going does not flood the
  // players.
  if (room.state == RoomState::ENDED || (count == room.watchers_told && !force)) return;
  if (!force && now - room.watchers_told_ms < WATCHERS_EVERY_MS) return;  // the sweep tells it later
  if (force && count == 0) return;
  RoomMessage m;
  m.type = RoomType::WATCHERS;
  m.watchers = static_cast<std::uint16_t>(count);
  for (int member : room.members) {
    if (member != NONE) send(member, m, true);
  }
  room.watchers_told = count;
  room.watchers_told_ms = now;
}

void RoomServer::closed(int id, std::uint32_t code) {
  // The room is left while the state still says which room and which seat; the reset then marks
  // the slot closed, and onReceive() ignores it.
  leaveRoom(id, code);
  state(id) = PeerState();
}

void RoomServer::send(int id, const RoomMessage& m, bool reliable) {
  const std::vector<std::uint8_t> bytes = encodeRoomMessage(m);
  ENetPeer* p_peer = enetPeer(id);
  if (p_peer == nullptr) {
    if (m_p_door == nullptr) return;
    const int slot = id - m_enet_peers;
    // What ENet would send unreliably is dropped for a browser already behind, as a lost datagram.
    if (!reliable && m_p_door->queued(slot) >= BACKLOG_QUEUE) {
      ++m_counters.dropped;
      return;
    }
    m_p_door->send(slot, bytes);
    return;
  }
  ENetPacket* p_packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (p_packet == nullptr) return;
  // ENet takes over the packet when the send succeeds; after a failure it is still ours to free.
  if (enet_peer_send(p_peer, reliable ? 0 : 1, p_packet) != 0) enet_packet_destroy(p_packet);
}

// For an ENet peer, after_queue lets what is already queued go out first, while the plain form
// throws it away. The PeerState is left as it is: closed() clears it when the end is reported.
void RoomServer::disconnect(int id, std::uint32_t code, bool after_queue) {
  ENetPeer* p_peer = enetPeer(id);
  if (p_peer == nullptr) {
    if (m_p_door != nullptr) m_p_door->close(id - m_enet_peers);
  } else if (after_queue) {
    enet_peer_disconnect_later(p_peer, code);
  } else {
    enet_peer_disconnect(p_peer, code);
  }
}

void RoomServer::refuse(int id, RoomRefusal why) {
  RoomMessage m;
  m.type = RoomType::REFUSED;
  m.refusal = why;
  send(id, m, true);
  // Disconnects after the queue, or the refusal itself would be lost.
  disconnect(id, 0, true);
}

bool RoomServer::wsAllowed(std::uint32_t ip) { return !m_closing && m_limits.connect(ip, nowMs()); }

void RoomServer::wsOpened(int slot, std::uint32_t ip, std::uint16_t port) { opened(m_enet_peers + slot, ip, port); }

void RoomServer::wsMessage(int slot, const std::uint8_t* p_data, std::size_t size) {
  const int id = m_enet_peers + slot;
  // WebSocket messages do not pass through onDatagram(), so the per-source limit is applied here.
  if (!m_limits.datagram(state(id).ip, nowMs())) {
    ++m_counters.dropped;
    return;
  }
  onReceive(id, p_data, size, true);
}

void RoomServer::wsBad(int slot, const std::string& reason) { bad(m_enet_peers + slot, reason); }

void RoomServer::wsClosed(int slot, std::uint32_t code) { closed(m_enet_peers + slot, code); }

// Called on each turn of service() but works at most once in 50 ms. It drops stalled and idle
// connections, feeds watchers, expires waiting rooms and, about once a second, clears old limits
// and codes.
void RoomServer::sweep() {
  const std::int64_t now = nowMs();
  if (now - m_last_sweep_ms < 50) return;
  m_last_sweep_ms = now;
  int half_open = 0;
  // A member whose match is over and still connected, or one in no room, is dropped when idle.
  const auto idle = [&](const PeerState& s) {
    if (now - s.since_ms < IDLE_MS) return false;
    if (s.room.empty()) return true;
    auto it = m_rooms.find(s.room);
    return !s.watcher && it != m_rooms.end() && it->second.state == RoomState::ENDED;
  };
  for (std::size_t i = 0; i < m_p_host->peerCount; ++i) {
    ENetPeer* p = &m_p_host->peers[i];
    PeerState& s = m_peers[i];
    if (p->state == ENET_PEER_STATE_DISCONNECTED) {
      // Zero marks a free slot, which is how the next branch recognises a connection it sees half
      // open for the first time and starts its clock.
      s.since_ms = 0;
    } else if (halfOpen(p->state)) {
      if (s.since_ms == 0) s.since_ms = now;
      if (now - s.since_ms >= HALF_OPEN_MS) {
        enet_peer_reset(p);  // silently: a source that never answered is sent nothing more
        // A reset peer produces no disconnect event, so closed() will not run and the state is
        // cleared here.
        s = PeerState();
      } else {
        ++half_open;
      }
    } else if (p->state == ENET_PEER_STATE_CONNECTED && idle(s)) {
      enet_peer_disconnect(p, 0);
      s.since_ms = now;
    }
  }
  m_half_open = half_open;
  if (m_p_door != nullptr) {
    for (std::size_t i = static_cast<std::size_t>(m_enet_peers); i < m_peers.size(); ++i) {
      PeerState& s = m_peers[i];
      if (s.open && idle(s)) {
        m_p_door->close(static_cast<int>(i) - m_enet_peers);
        // Restarts the idle time, so the same connection is not closed again at each sweep while
        // its close is under way.
        s.since_ms = now;
      }
    }
    m_p_door->sweep(now);
  }
  const std::int64_t expire_ms = static_cast<std::int64_t>(m_settings.expire_s) * 1000;
  // Rooms are erased after the loop, since erasing the current one inside it would invalidate the
  // iterator.
  std::vector<std::string> done;
  for (auto it = m_rooms.begin(); it != m_rooms.end(); ++it) {
    Room& room = it->second;
    if (!room.watchers.empty()) {
      pumpWatchers(room, BACKLOG_BURST);
      tellWatchers(room, now, false);
    }
    if (finished(room) && room.watchers.empty()) done.push_back(it->first);
    if (room.state != RoomState::WAITING || now - room.created_ms < expire_ms) continue;
    const int host = room.members[0];
    if (host != NONE) {
      PeerState& s = state(host);
      // The host is detached before the refusal, so its later close does not try to leave the
      // expired room.
      s.room.clear();
      s.since_ms = now;
      refuse(host, RoomRefusal::EXPIRED);
    }
    // The map answers whether a code expired and the deque keeps the order of expiry; both change
    // together, so the front is the oldest code in the map.
    if (m_expired.size() >= MAX_EXPIRED_KEPT) {
      m_expired.erase(m_expired_order.front());
      m_expired_order.pop_front();
    }
    m_expired[it->first] = now;
    m_expired_order.push_back(it->first);
    room.members[0] = NONE;
    room.state = RoomState::ENDED;  // its watchers, if any, are let go at the next sweep
    done.push_back(it->first);
  }
  for (const std::string& code : done) eraseIfDone(code);
  if (now - m_last_slow_sweep_ms < 1000) return;
  m_last_slow_sweep_ms = now;
  m_limits.sweep(now);
  // Codes expire in the order they were queued, so the search can stop at the first one still
  // young enough.
  while (!m_expired_order.empty() && now - m_expired[m_expired_order.front()] >= EXPIRED_KEPT_MS) {
    m_expired.erase(m_expired_order.front());
    m_expired_order.pop_front();
  }
}

// Says goodbye to each connected member, then keeps serving for up to wait_ms so that the messages
// and the disconnects get through.
void RoomServer::close(int wait_ms) {
  if (m_p_host == nullptr) return;
  m_closing = true;
  RoomMessage bye;
  bye.type = RoomType::GOODBYE;
  for (std::size_t i = 0; i < m_p_host->peerCount; ++i) {
    ENetPeer* p = &m_p_host->peers[i];
    if (p->state != ENET_PEER_STATE_CONNECTED) continue;
    send(static_cast<int>(i), bye, true);
    enet_peer_disconnect_later(p, CLOSE_SERVER);
  }
  for (std::size_t i = static_cast<std::size_t>(m_enet_peers); i < m_peers.size(); ++i) {
    if (!m_peers[i].open) continue;
    send(static_cast<int>(i), bye, true);
    disconnect(static_cast<int>(i), CLOSE_SERVER, true);
  }
  // Rooms go before the closing loop: with no room to leave, a member's disconnect sends no
  // PEER_LEFT to others who have already had their GOODBYE.
  m_rooms.clear();
  m_watchers = 0;
  for (PeerState& s : m_peers) s.room.clear();
  const std::int64_t until = nowMs() + wait_ms;
  const auto busy = [this] {
    return m_p_host->connectedPeers > 0 || (m_p_door != nullptr && m_p_door->connections() > 0);
  };
  while (busy() && nowMs() < until) service(10);
  enet_host_flush(m_p_host);
}

RoomServer::Counters RoomServer::counters() const {
  Counters c = m_counters;
  // The room figures are counted afresh from m_rooms, while the dropped and relay totals come from
  // the running counters. A room in PAIRED is counted as open and under no other heading.
  c.rooms_open = c.rooms_waiting = c.relayed = c.direct = 0;
  for (const auto& entry : m_rooms) {
    if (entry.second.state != RoomState::ENDED) ++c.rooms_open;
    if (entry.second.state == RoomState::WAITING) ++c.rooms_waiting;
    if (entry.second.state == RoomState::RELAYED) ++c.relayed;
    if (entry.second.state == RoomState::DIRECT) ++c.direct;
  }
  c.watchers = m_watchers;
  c.ws_connections = m_p_door != nullptr ? m_p_door->connections() : 0;
  return c;
}

// Not a plain query: it ends the interval, so each call reports rates since the one before. 300
// packets in 5000 ms print as 60 packets/s.
std::string RoomServer::statusLine() {
  const Counters c = counters();
  const std::int64_t now = nowMs();
  // Two calls in the same millisecond would divide by zero, so a full second is assumed instead.
  const double seconds = now > m_interval_start_ms ? static_cast<double>(now - m_interval_start_ms) / 1000.0 : 1.0;
  char line[320];
  std::snprintf(line, sizeof line,
                "%ld rooms open (%ld waiting), matches %ld relayed %ld direct, relay %.0f packets/s %.0f bytes/s, "
                "%ld watching, %ld WebSocket connections, %ld dropped",
                c.rooms_open, c.rooms_waiting, c.relayed, c.direct, static_cast<double>(m_interval_packets) / seconds,
                static_cast<double>(m_interval_bytes) / seconds, c.watchers, c.ws_connections, c.dropped);
  m_interval_start_ms = now;
  m_interval_packets = 0;
  m_interval_bytes = 0;
  return line;
}
