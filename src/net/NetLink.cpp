// ENet host and peer handling for NetLink: channel 0 carries the reliable handshake, channel 1
// the unsequenced inputs; ENet's throttle is kept open because every input packet repeats what
// was lost, and a quiet peer counts as lost after TIMEOUT_MS by the link's own clock. A host
// answers an unchecked source only with a challenge smaller than its knock, so it cannot be
// aimed at someone else; connections that say no hello are dropped, never kept waiting for.
#include "net/NetLink.h"

#include <enet/enet.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "df/LogManager.h"
#include "net/EnetMessages.h"
#include "net/PeerClose.h"

namespace {

const int CHANNELS = 2;

// ENet gives up on a link when its oldest reliable command has gone unanswered this long. Its
// resends back off (doubling) through an outage, so the first resend after a 3 s outage may come
// seconds later; a shorter limit ended matches whose inputs were flowing again. The game's own
// rules (nothing heard, or no new keys, for TIMEOUT_MS) end a match long before this.
const int GIVE_UP_MS = 3 * NetLink::TIMEOUT_MS;

void tune(ENetPeer* p_peer) {
  enet_peer_timeout(p_peer, 0, GIVE_UP_MS, GIVE_UP_MS);
  // Inputs flow every frame; ENet pings only a link silent this long, so an outage the game
  // survives leaves no reliable command of ENet's backing off.
  enet_peer_ping_interval(p_peer, NetLink::TIMEOUT_MS);
  // Never throttle: lost inputs are sent again in the next packet anyway.
  enet_peer_throttle_configure(p_peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

// Which NetLink owns which ENet host: ENet hands its intercept callback only the host.
std::mutex g_links_mutex;
std::vector<std::pair<ENetHost*, NetLink*>> g_links;

NetLink* linkOf(ENetHost* p_host) {
  std::lock_guard<std::mutex> lock(g_links_mutex);
  for (const auto& entry : g_links) {
    if (entry.first == p_host) return entry.second;
  }
  return nullptr;
}

SourceAddress sourceOf(const ENetAddress& a) { return SourceAddress{a.host, a.port}; }

// True for an ENet datagram whose first command asks for a new connection.
bool isConnectRequest(const std::uint8_t* p_data, std::size_t size) {
  if (size < 2) return false;
  const unsigned peer_id = (static_cast<unsigned>(p_data[0]) << 8) | p_data[1];
  const std::size_t header = ((peer_id & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2) + sizeof(enet_uint32);
  return size > header && (p_data[header] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
}

void sendRaw(ENetHost* p_host, const ENetAddress& to, const std::vector<std::uint8_t>& bytes) {
  ENetBuffer buffer;
  buffer.data = const_cast<std::uint8_t*>(bytes.data());
  buffer.dataLength = bytes.size();
  enet_socket_send(p_host->socket, &to, &buffer, 1);
}

}  // namespace

// ENet hands its intercept callback only the host: the link that owns it takes the datagram.
struct NetLinkIntercept {
  static int call(ENetHost* p_host, ENetEvent* /*p_event*/) {
    NetLink* p_link = linkOf(p_host);
    return p_link == nullptr ? 0 : p_link->onDatagram();
  }
};

NetLink::NetLink(const NetHello& mine) : m_mine(mine) { startENet(); }

NetLink::~NetLink() {
  if (m_p_host == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(g_links_mutex);
    g_links.erase(std::remove_if(g_links.begin(), g_links.end(), [this](const auto& e) { return e.second == this; }),
                  g_links.end());
  }
  enet_host_destroy(m_p_host);
}

std::uint32_t NetLink::now() const { return enet_time_get(); }

int NetLink::host(std::uint16_t port, std::uint32_t seed, std::string& error) {
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = port;
  m_p_host = enet_host_create(&address, MAX_CONNECTIONS, CHANNELS, 0, 0);
  if (m_p_host == nullptr) {
    error = "cannot listen on port " + std::to_string(port) + " (in use?)";
    return -1;
  }
  m_p_host->checksum = enet_crc32;  // damaged datagrams never reach the protocol
  m_p_host->intercept = &NetLinkIntercept::call;
  {
    std::lock_guard<std::mutex> lock(g_links_mutex);
    g_links.emplace_back(m_p_host, this);
  }
  m_slots.assign(static_cast<std::size_t>(MAX_CONNECTIONS), Slot{});
  m_is_host = true;
  m_seed = seed;
  m_state = LinkState::WAITING;
  return 0;
}

int NetLink::join(const std::string& name, std::uint16_t port, std::string& error) {
  ENetAddress address;
  if (enet_address_set_host(&address, name.c_str()) != 0) {
    error = "cannot find the host '" + name + "'";
    return -1;
  }
  address.port = port;
  m_p_host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
  if (m_p_host == nullptr) {
    error = "cannot open a network socket";
    return -1;
  }
  m_p_host->checksum = enet_crc32;
  m_p_host->intercept = &NetLinkIntercept::call;
  {
    std::lock_guard<std::mutex> lock(g_links_mutex);
    g_links.emplace_back(m_p_host, this);
  }
  m_slots.assign(1, Slot{});
  m_target = sourceOf(address);
  m_join_started = now();
  m_state = LinkState::WAITING;
  knock();  // the connection itself starts once the host's challenge is answered
  return 0;
}

void NetLink::knock() {
  ENetAddress to;
  to.host = m_target.host;
  to.port = m_target.port;
  sendRaw(m_p_host, to, AddressCheck::knock());
  m_last_knock = now();
}


// Every raw datagram before ENet sees it: 1 keeps it from ENet, 0 lets ENet handle it.
int NetLink::onDatagram() {
  const ENetAddress& address = m_p_host->receivedAddress;
  const SourceAddress from = sourceOf(address);
  const std::uint8_t* p_data = m_p_host->receivedData;
  const std::size_t size = m_p_host->receivedDataLength;
  const AddressCheck::Kind kind = AddressCheck::kindOf(p_data, size);
  if (!m_is_host) {
    if (!(from == m_target)) return 1;  // a guest listens to its host only
    m_last_heard = now();
    if (kind == AddressCheck::Kind::CHALLENGE) {
      sendRaw(m_p_host, address, AddressCheck::echoOf(p_data));
      if (m_p_peer == nullptr && m_state == LinkState::WAITING) {
        m_p_peer = enet_host_connect(m_p_host, &address, CHANNELS, 0);
        if (m_p_peer == nullptr) {
          finish(CLOSE_LOST, "cannot open a connection to the host");
        } else {
          // Only the timeout here: a throttle setting sent before the connection is made spoils it.
          enet_peer_timeout(m_p_peer, 0, TIMEOUT_MS, TIMEOUT_MS);
        }
      }
      return 1;
    }
    return kind == AddressCheck::Kind::OTHER ? 0 : 1;
  }
  // Datagrams of a connection ENet already has are ENet's to check.
  for (std::size_t i = 0; i < m_p_host->peerCount; ++i) {
    const ENetPeer& peer = m_p_host->peers[i];
    if (peer.state != ENET_PEER_STATE_DISCONNECTED && sourceOf(peer.address) == from) {
      if (&peer == m_p_peer) m_last_heard = now();
      return 0;
    }
  }
  if (kind == AddressCheck::Kind::KNOCK) {
    sendRaw(m_p_host, address, m_check.challengeFor(from, now()));
    return 1;
  }
  if (kind == AddressCheck::Kind::ECHO) {
    m_check.acceptEcho(from, p_data, size, now());
    return 1;
  }
  if (kind == AddressCheck::Kind::OTHER && m_check.passed(from, now())) {
    if (isConnectRequest(p_data, size) && !makeRoom()) return 1;
    return 0;
  }
  ++m_dropped;  // an unchecked source gets no answer at all
  return 1;
}

NetLink::Slot& NetLink::slotOf(const ENetPeer* p_peer) {
  const std::size_t at = static_cast<std::size_t>(p_peer - m_p_host->peers);
  return m_slots[at < m_slots.size() ? at : 0];
}

// A new connection needs a free slot: the oldest one that has not said a good hello gives way.
bool NetLink::makeRoom() {
  ENetPeer* p_oldest = nullptr;
  for (std::size_t i = 0; i < m_p_host->peerCount; ++i) {
    ENetPeer* p = &m_p_host->peers[i];
    if (p->state == ENET_PEER_STATE_DISCONNECTED) return true;
    if (p == m_p_peer) continue;
    const Slot& slot = m_slots[i];
    if (p_oldest == nullptr || static_cast<std::int32_t>(slot.since - slotOf(p_oldest).since) < 0) p_oldest = p;
  }
  if (p_oldest == nullptr) return false;
  dropPending(p_oldest, "a connection without a hello gave way to a newer one", false);
  return true;
}

void NetLink::dropPending(ENetPeer* p_peer, const std::string& why, bool tell) {
  Slot& slot = slotOf(p_peer);
  if (!slot.refused) {
    ++m_dropped_connections;
    m_last_refusal = why;
    df::LogManager::getInstance().writeLog("NetLink: dropped a connection: %s", why.c_str());
  }
  slot = Slot{};
  // A goodbye (one datagram, to a source that passed the check) lets a slow guest know.
  if (tell) {
    enet_peer_disconnect_now(p_peer, CLOSE_REFUSED);
  } else {
    enet_peer_reset(p_peer);
  }
}

void NetLink::checkTimes() {
  const std::uint32_t t = now();
  if (!m_is_host && m_state == LinkState::WAITING) {
    if (t - m_join_started > static_cast<std::uint32_t>(TIMEOUT_MS)) {
      if (m_p_peer != nullptr) enet_peer_reset(m_p_peer);
      m_p_peer = nullptr;
      finish(CLOSE_LOST, "cannot reach the host");
      return;
    }
    if (t - m_last_knock >= static_cast<std::uint32_t>(KNOCK_EVERY_MS)) knock();
  }
  if (m_is_host) {
    for (std::size_t i = 0; i < m_p_host->peerCount; ++i) {
      ENetPeer* p = &m_p_host->peers[i];
      Slot& slot = m_slots[i];
      if (p->state == ENET_PEER_STATE_DISCONNECTED || p == m_p_peer) {
        slot = Slot{};
      } else if (!slot.pending) {
        slot.pending = true;  // seen here before ENet reports it connected (a half-open one)
        slot.since = t;
      } else if (t - slot.since > static_cast<std::uint32_t>(HELLO_WAIT_MS)) {
        dropPending(p, "a connection said no hello within " + std::to_string(HELLO_WAIT_MS / 1000) + " s", true);
      }
    }
  }
  if ((m_state == LinkState::CONNECTED || m_state == LinkState::HANDSHAKE) && m_p_peer != nullptr &&
      t - m_last_heard > static_cast<std::uint32_t>(TIMEOUT_MS)) {
    df::LogManager::getInstance().writeLog("NetLink: nothing heard from the other side for %d ms", TIMEOUT_MS);
    finish(CLOSE_LOST, "the connection was lost");
  }
}

void NetLink::service(int timeout_ms) {
  if (m_p_host == nullptr) return;
  ENetEvent event;
  int wait = timeout_ms < 0 ? 0 : timeout_ms;
  while (m_p_host != nullptr && enet_host_service(m_p_host, &event, static_cast<enet_uint32>(wait)) > 0) {
    wait = 0;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        onConnect(event.peer);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        onReceive(event.peer, event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        onDisconnect(event.peer, event.data);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  // After taking in what waited: a game that was busy for a while (starting its engine, say)
  // must not count the other side as silent for datagrams still in its socket.
  checkTimes();
}

void NetLink::onConnect(ENetPeer* p_peer) {
  if (!m_is_host) {
    if (p_peer != m_p_peer || m_state != LinkState::WAITING) return;
    tune(m_p_peer);
    m_state = LinkState::HANDSHAKE;
    m_last_heard = now();
    send(m_p_peer, helloMessage(m_mine), true);
    return;
  }
  Slot& slot = slotOf(p_peer);
  if (m_state == LinkState::WAITING) {
    if (!slot.pending) {
      slot.pending = true;
      slot.since = now();
    }
    return;  // it has HELLO_WAIT_MS to say hello
  }
  ++m_refused_guests;
  m_last_refusal = refuseText(RefuseReason::FULL);
  df::LogManager::getInstance().writeLog("NetLink: a second guest was turned away");
  refuse(p_peer, RefuseReason::FULL);
  slot.refused = true;
}

void NetLink::onDisconnect(ENetPeer* p_peer, std::uint32_t data) {
  if (m_is_host && p_peer != m_p_peer) {
    // A connection that never said a good hello went: the host waits on for its guest.
    Slot& slot = slotOf(p_peer);
    if (slot.pending && !slot.refused) {
      ++m_dropped_connections;
      m_last_refusal = "a connection left before its hello";
      df::LogManager::getInstance().writeLog("NetLink: a connection left before its hello");
    }
    slot = Slot{};
    return;
  }
  if (p_peer != m_p_peer) return;
  m_p_peer = nullptr;
  if (m_state == LinkState::CLOSED) return;
  df::LogManager::getInstance().writeLog("NetLink: the other side closed the link (code %u)",
                                         static_cast<unsigned>(data));
  if (m_state == LinkState::WAITING) {
    finish(CLOSE_LOST, "cannot reach the host");
    return;
  }
  // A refusal this side already explained keeps its own words.
  const PeerClose why = peerCloseOf(data);
  if (why.code != CLOSE_REFUSED || m_close_text.empty()) finish(why.code, why.text);
  m_state = LinkState::CLOSED;
}

void NetLink::onReceive(ENetPeer* p_peer, const std::uint8_t* p_data, std::size_t size) {
  NetMessage m;
  std::string reason;
  const bool from_stranger = m_is_host && p_peer != m_p_peer;
  if (m_state == LinkState::CLOSED || (from_stranger && (m_state != LinkState::WAITING || slotOf(p_peer).refused)) ||
      (!m_is_host && p_peer != m_p_peer)) {
    ++m_dropped;  // a turned-away guest, or anything after the end
    return;
  }
  if (!decodeMessage(p_data, size, m, reason)) {
    ++m_dropped;
    if (m_dropped <= 10) df::LogManager::getInstance().writeLog("NetLink: dropped a packet: %s", reason.c_str());
    return;
  }
  if (from_stranger) {
    if (m.type == NetType::HELLO) {
      onHostHello(p_peer, m.hello);
    } else {
      ++m_dropped;  // nothing counts before a good hello
    }
    return;
  }
  RefuseReason why;
  switch (m.type) {
    case NetType::HELLO:
      if (m_is_host || m_state != LinkState::HANDSHAKE) {
        ++m_dropped;
      } else if (helloMismatch(m_mine, m.hello, why)) {
        df::LogManager::getInstance().writeLog("NetLink: refused the other player: %s", refuseText(why).c_str());
        refuse(p_peer, why);
        finish(CLOSE_REFUSED, "refused: " + refuseText(why));
      }
      break;
    case NetType::WELCOME:
      if (m_is_host || m_state != LinkState::HANDSHAKE) {
        ++m_dropped;
      } else {
        m_seed = m.seed;
        m_state = LinkState::CONNECTED;
      }
      break;
    case NetType::REFUSE:
      finish(CLOSE_REFUSED, "refused: " + refuseText(m.refuse));
      break;
    case NetType::INPUTS:
      if (m_state != LinkState::CONNECTED || !m_inputs.push(m.inputs)) ++m_dropped;
      break;
  }
}

// A hello to a waiting host: the first good one makes its sender the guest; a wrong one is told
// why and the host waits on.
void NetLink::onHostHello(ENetPeer* p_peer, const NetHello& theirs) {
  RefuseReason why;
  if (helloMismatch(m_mine, theirs, why)) {
    ++m_refused_guests;
    m_last_refusal = refuseText(why);
    df::LogManager::getInstance().writeLog("NetLink: turned a guest away: %s", m_last_refusal.c_str());
    refuse(p_peer, why);
    slotOf(p_peer).refused = true;
    return;
  }
  m_p_peer = p_peer;
  slotOf(p_peer) = Slot{};
  tune(p_peer);
  m_last_heard = now();
  send(p_peer, helloMessage(m_mine), true);
  send(p_peer, welcomeMessage(m_seed), true);
  m_state = LinkState::CONNECTED;
  // Anyone else still on the way in learns that the place is taken.
  for (std::size_t i = 0; i < m_p_host->peerCount; ++i) {
    ENetPeer* p = &m_p_host->peers[i];
    if (p == p_peer || p->state != ENET_PEER_STATE_CONNECTED || m_slots[i].refused) continue;
    ++m_refused_guests;
    refuse(p, RefuseReason::FULL);
    m_slots[i].refused = true;
  }
}

void NetLink::send(ENetPeer* p_peer, const NetMessage& message, bool reliable) {
  sendMessage(m_p_host, p_peer, message, reliable);
}

void NetLink::refuse(ENetPeer* p_peer, RefuseReason reason) {
  send(p_peer, refuseMessage(reason), true);
  enet_peer_disconnect_later(p_peer, CLOSE_REFUSED);
}

void NetLink::sendInputs(const NetInputs& inputs) {
  if (m_state != LinkState::CONNECTED) return;
  send(m_p_peer, inputsMessage(inputs), false);
}

bool NetLink::takeInputs(NetInputs& out) { return m_inputs.take(out); }

void NetLink::close(CloseCode code, int wait_ms) {
  if (m_p_host == nullptr) return;
  if (m_state != LinkState::CLOSED) finish(code, "");
  disconnectWithin(m_p_host, m_p_peer, code, wait_ms);
  enet_host_flush(m_p_host);
}

void NetLink::finish(std::uint32_t code, const std::string& text) {
  m_state = LinkState::CLOSED;
  m_close_code = code;
  m_close_text = text;
}

LinkState NetLink::state() const { return m_state; }
bool NetLink::isHost() const { return m_is_host; }
std::uint32_t NetLink::seed() const { return m_seed; }
std::uint16_t NetLink::port() const { return m_p_host ? m_p_host->address.port : 0; }
std::uint32_t NetLink::roundTripMs() const { return m_p_peer ? m_p_peer->roundTripTime : 0; }
std::uint32_t NetLink::closeCode() const { return m_close_code; }
const std::string& NetLink::closeText() const { return m_close_text; }
long NetLink::dropped() const { return m_dropped; }
long NetLink::refusedGuests() const { return m_refused_guests; }
long NetLink::droppedConnections() const { return m_dropped_connections; }
const std::string& NetLink::lastRefusal() const { return m_last_refusal; }
