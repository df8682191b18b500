// RoomPath's server conversation and punches. The punches go out on the ENet host's own socket
// (so they use the mapping the server saw) and come back through ENet's intercept, which takes
// every punch-shaped datagram out of ENet's way and believes only those with the room's token.
#include "net/RoomPath.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "df/LogManager.h"

namespace {

// Takes a player from a fresh server connection to a working way to the other player. Once the
// server's link is up the room is asked for, and the replies become events for the caller; PAIRED
// fixes the role, token and candidate addresses that the punching uses. From then on tick() sends
// punches, onDatagram() notes which arrive, and the guest's caller polls directReady() and
// shouldAskRelay() to choose between a direct connection and the relay. Timing uses the steady
// clock, so a change of the system's time does not stretch or cut the punching.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ENet's intercept callback gets the host but no pointer of ours, so this list leads from the host
// back to its RoomPath. It has no lock: connecting, destroying and servicing must not run at once
// on different threads.
std::vector<std::pair<ENetHost*, RoomPath*>>& registry() {
  static std::vector<std::pair<ENetHost*, RoomPath*>> all;
  return all;
}

}  // namespace

// m_creating is read from the member, not from the moved-from parameter; this works because m_code
// is declared before m_creating in the class.
RoomPath::RoomPath(std::string code, bool no_direct)
    : m_code(std::move(code)), m_creating(m_code.empty()), m_no_direct(no_direct) {}

RoomPath::~RoomPath() {
  auto& all = registry();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->second == this) {
      // Reads the host, so a connected RoomPath must be destroyed before its ENet host is.
      if (m_p_host != nullptr && m_p_host->intercept == &RoomPath::intercept) m_p_host->intercept = nullptr;
      all.erase(it);
      break;
    }
  }
}

// A return of 0 means the attempt has begun; the connection comes up later, while the host is
// serviced. The host is registered only once both failures are past, so a failed call leaves no
// callback behind.
int RoomPath::connect(ENetHost* p_host, const std::string& server, std::uint16_t port, std::string& error) {
  ENetAddress address;
  if (enet_address_set_host(&address, server.c_str()) != 0) {
    error = "cannot find the server '" + server + "'";
    return -1;
  }
  address.port = port;
  m_p_host = p_host;
  m_server_ip = address.host;
  m_p_server = enet_host_connect(p_host, &address, 2, 0);
  if (m_p_server == nullptr) {
    error = "cannot connect to the server '" + server + "'";
    return -1;
  }
  // ENet reads the 0 as its default limit; with both bounds at 5000 ms, a server that stops
  // acknowledging is given up after about five seconds.
  enet_peer_timeout(m_p_server, 0, 5000, 5000);
  registry().emplace_back(p_host, this);
  p_host->intercept = &RoomPath::intercept;
  return 0;
}

ENetPeer* RoomPath::server() const { return m_p_server; }
bool RoomPath::creating() const { return m_creating; }

RoomAddress RoomPath::localAddress(std::uint32_t server_ip) const {
  // The interface the route to the server leaves by: what the other player reaches on a shared network.
  RoomAddress local;
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return local;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = server_ip;
  to.sin_port = htons(m_p_server != nullptr ? m_p_server->address.port : 1);
  sockaddr_in me{};
  socklen_t size = sizeof me;
  // Connecting a UDP socket sends nothing: it makes the system pick a route, and getsockname then
  // tells the source address chosen. On failure the address stays as default-built.
  if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&me), &size) == 0) {
    local.ip = ntohl(me.sin_addr.s_addr);
    // The port of the ENet socket, not of this probe, since the punches must arrive there.
    local.port = m_p_host->address.port;
  }
  ::close(s);
  return local;
}

void RoomPath::onServerConnected() {
  RoomMessage m;
  m.type = m_creating ? RoomType::CREATE : RoomType::JOIN;
  m.code = m_code;
  m.no_direct = m_no_direct;
  m.local = localAddress(m_server_ip);
  sendRoom(m, true);
}

// From here on sendRoom() drops its messages silently, and the round trip reads 0.
void RoomPath::onServerGone() { m_p_server = nullptr; }

// Messages out of turn give NONE and change nothing: a second PAIRED cannot replace the token in
// use, and DATA counts only after RELAYED. A payload stays until the next DATA overwrites it.
RoomPath::Event RoomPath::onServerMessage(const std::uint8_t* p_data, std::size_t size) {
  RoomMessage m;
  std::string reason;
  if (!decodeRoomMessage(p_data, size, m, reason)) {
    df::LogManager::getInstance().writeLog("RoomPath: dropped a message of the server: %s", reason.c_str());
    return Event::NONE;
  }
  switch (m.type) {
    case RoomType::ROOM:
      if (!m_creating || !m_code.empty()) return Event::NONE;
      m_code = m.code;
      return Event::CODE;
    case RoomType::REFUSED:
      m_refusal = roomRefusalText(m.refusal);
      return Event::REFUSED;
    case RoomType::PAIRED:
      if (m_paired) return Event::NONE;
      m_paired = true;
      m_role = m.role;
      m_token = m.token;
      m_candidates[0] = m.seen;
      // When both addresses are the same, the second is left blank so that tick() does not punch
      // it twice.
      m_candidates[1] = m.local == m.seen ? RoomAddress() : m.local;
      // When this comes out false, shouldAskRelay() is true for the guest at once, without waiting
      // out PUNCH_MS.
      m_try_direct = !m.no_direct && !m_no_direct && m.seen.present();
      m_paired_ms = nowMs();
      m_next_punch_ms = m_paired_ms;
      return Event::PAIRED;
    case RoomType::RELAYED:
      if (!m_paired || m_relayed) return Event::NONE;
      m_relayed = true;
      return Event::RELAYED;
    case RoomType::DATA:
      if (!m_relayed) return Event::NONE;
      m_payload = std::move(m.payload);
      return Event::DATA;
    case RoomType::PEER_LEFT:
      m_peer_close = m.close_code;
      return Event::PEER_LEFT;
    case RoomType::GOODBYE:
      return Event::GOODBYE;
    case RoomType::WATCHERS:
      m_watchers = m.watchers;
      return Event::WATCHERS;
    default:
      return Event::NONE;  // messages only a player sends
  }
}

// Takes `ip` in host byte order and turns it for ENet; ENet keeps ports in host order. The send's
// result is ignored because a lost punch is made good by the next round.
void RoomPath::punchTo(std::uint32_t ip, std::uint16_t port) {
  RoomPunch punch;
  punch.from = m_role;
  punch.heard = m_heard;
  punch.token = m_token;
  const std::vector<std::uint8_t> bytes = encodeRoomPunch(punch);
  ENetAddress to;
  to.host = htonl(ip);
  to.port = port;
  ENetBuffer buffer;
  buffer.data = const_cast<std::uint8_t*>(bytes.data());
  buffer.dataLength = bytes.size();
  enet_socket_send(m_p_host->socket, &to, &buffer, 1);
}

void RoomPath::tick() {
  if (!m_try_direct || m_relayed) return;
  const std::int64_t now = nowMs();
  // Rounds at 0, 100, ... 2000 ms after pairing make at most 21. Punching goes on after the other
  // is heard, since later punches carry the heard flag that tells it so.
  if (now - m_paired_ms > PUNCH_MS || now < m_next_punch_ms) return;
  m_next_punch_ms = now + PUNCH_EVERY_MS;
  for (const RoomAddress& a : m_candidates) {
    if (a.present()) punchTo(a.ip, a.port);
  }
  // Where one came through from is where the other player is reached (a router may have given
  // it another port than the server saw).
  for (const auto& from : m_heard_from) punchTo(ntohl(from.first), from.second);
}

// Stays true on every call until the relay is asked for, so the caller must remember that it is
// already connecting. The host gets false: it waits for the guest's connection.
bool RoomPath::directReady(std::uint32_t& ip, std::uint16_t& port) const {
  if (!m_try_direct || m_relayed || m_relay_asked || m_role != RoomRole::GUEST || !m_heard_back) return false;
  ip = m_back_ip;
  port = m_back_port;
  return true;
}

bool RoomPath::shouldAskRelay() const {
  if (!m_paired || m_relayed || m_relay_asked || m_role != RoomRole::GUEST) return false;
  // Paired at 10000 ms with a direct attempt, this is false at 12000 and true from 12001.
  return !m_try_direct || nowMs() - m_paired_ms > PUNCH_MS;
}

void RoomPath::askRelay() {
  // Set on asking, not on the server's answer: it stops a second request and closes directReady()
  // while RELAYED is on its way.
  m_relay_asked = true;
  RoomMessage m;
  m.type = RoomType::USE_RELAY;
  sendRoom(m, true);
}

void RoomPath::reportDirect() {
  RoomMessage m;
  m.type = RoomType::DIRECT;
  sendRoom(m, true);
}

bool RoomPath::punchedFrom(std::uint32_t ip, std::uint16_t port) const {
  for (const auto& from : m_heard_from) {
    if (from.first == ip && from.second == port) return true;
  }
  return false;
}

void RoomPath::sendData(const std::vector<std::uint8_t>& bytes, bool reliable) {
  RoomMessage m;
  m.type = RoomType::DATA;
  m.payload = bytes;
  sendRoom(m, reliable);
}

void RoomPath::sendToServer(const RoomMessage& message) { sendRoom(message, true); }

void RoomPath::sendRoom(const RoomMessage& m, bool reliable) {
  if (m_p_server == nullptr) return;
  const std::vector<std::uint8_t> bytes = encodeRoomMessage(m);
  ENetPacket* p_packet = enet_packet_create(bytes.data(), bytes.size(),
                                            reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
  if (p_packet == nullptr) return;
  // Reliable messages use channel 0 and unsequenced ones channel 1. ENet takes over the packet
  // only when the send succeeds; otherwise it is still ours to free.
  if (enet_peer_send(m_p_server, reliable ? 0 : 1, p_packet) != 0) enet_packet_destroy(p_packet);
}

// Returning 1 tells ENet the datagram is used up; 0 lets ENet handle it as its own.
int RoomPath::intercept(ENetHost* p_host, ENetEvent*) {
  for (auto& entry : registry()) {
    if (entry.first == p_host) return entry.second->onDatagram() ? 1 : 0;
  }
  return 0;
}

bool RoomPath::onDatagram() {
  RoomPunch punch;
  if (!decodeRoomPunch(m_p_host->receivedData, m_p_host->receivedDataLength, punch)) {
    // A connection attempt (to ENet's peer number of none yet) is let through only from where a
    // punch with the room's secret came: a stranger's gets no answer and takes no slot.
    if (m_p_host->receivedDataLength >= 2) {
      // The first two bytes are ENet's peer number, high byte first, with flag bits on top that
      // the mask removes: 0x8F 0xFF gives 0x8FFF, then 0xFFF, the number used before a peer is
      // assigned.
      const unsigned peer_id =
          (static_cast<unsigned>(m_p_host->receivedData[0]) << 8 | m_p_host->receivedData[1]) & ENET_PROTOCOL_MAXIMUM_PEER_ID;
      if (peer_id == ENET_PROTOCOL_MAXIMUM_PEER_ID &&
          !punchedFrom(m_p_host->receivedAddress.host, m_p_host->receivedAddress.port)) {
        ++m_stray;
        return true;
      }
    }
    return false;
  }
  // A punch bearing our own role is one of ours come back, so it proves nothing about the other
  // player.
  if (!m_paired || punch.token != m_token || punch.from == m_role) {
    ++m_stray;  // a stranger's, or an old room's: taken out of ENet's way, and believed by nobody
    return true;
  }
  const std::pair<std::uint32_t, std::uint16_t> from(m_p_host->receivedAddress.host, m_p_host->receivedAddress.port);
  m_heard = true;
  // Once MAX_PATHS addresses are held, a new one is not kept, gets no punches back and cannot
  // become the way to connect.
  if (m_heard_from.size() < MAX_PATHS && !punchedFrom(from.first, from.second)) m_heard_from.push_back(from);
  // The first address whose punch says ours was heard is kept for good, so the guest's target does
  // not move between calls.
  if (punch.heard && !m_heard_back && punchedFrom(from.first, from.second)) {
    m_heard_back = true;
    m_back_ip = from.first;
    m_back_port = from.second;
  }
  return true;
}

const std::string& RoomPath::code() const { return m_code; }
const std::string& RoomPath::refusalText() const { return m_refusal; }
const std::vector<std::uint8_t>& RoomPath::payload() const { return m_payload; }
std::uint32_t RoomPath::peerCloseCode() const { return m_peer_close; }
int RoomPath::watchers() const { return m_watchers; }
bool RoomPath::paired() const { return m_paired; }
bool RoomPath::relayed() const { return m_relayed; }
std::uint32_t RoomPath::serverRoundTripMs() const { return m_p_server != nullptr ? m_p_server->roundTripTime : 0; }
long RoomPath::strayPunches() const { return m_stray; }
