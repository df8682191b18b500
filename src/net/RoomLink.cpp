// RoomLink's ENet host: the server's connection, the punches (RoomPath) and the direct
// connection share its one socket. Channel 0 carries the reliable handshake, channel 1 the
// unsequenced inputs, directly or inside the server's DATA; ENet's throttle is kept open because
// every input packet repeats what was lost.
#include "net/RoomLink.h"

#include <enet/enet.h>

#include <utility>

#include "df/LogManager.h"
#include "net/EnetMessages.h"
#include "net/PeerClose.h"
#include "net/RoomPath.h"

namespace {

const int CHANNELS = 2;

// Once connected, ENet gives up on the link only when its oldest reliable command (a ping, say)
// has gone unanswered for TIMEOUT_MS and been sent ENet's default limit of times, or for this long
// at most. With the maximum at TIMEOUT_MS, a few pings lost in a row on a lossy link ended a match
// whose inputs were still arriving; a peer whose inputs stop is lost after TIMEOUT_MS by the match.
const int GIVE_UP_MS = 3 * PeerLink::TIMEOUT_MS;

void tune(ENetPeer* p_peer) {
  enet_peer_timeout(p_peer, 0, PeerLink::TIMEOUT_MS, GIVE_UP_MS);
  // Never throttle: lost inputs are sent again in the next packet anyway.
  enet_peer_throttle_configure(p_peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

}  // namespace

RoomLink::RoomLink(const NetHello& mine) : m_mine(mine), m_talk(mine, false, 0) { startENet(); }

RoomLink::~RoomLink() {
  // A session that ended without this side's goodbye (the other player left) still owes the
  // watchers its last frames and the server its end.
  if (m_p_host != nullptr && m_upload.sessionSent()) RoomLink::close(static_cast<CloseCode>(m_close_code), 500);
  m_p_room.reset();  // it unhooks itself from the host
  if (m_p_host != nullptr) enet_host_destroy(m_p_host);
}

int RoomLink::start(const RoomRequest& request, std::uint32_t seed, std::string& error) {
  ENetAddress address;
  address.host = ENET_HOST_ANY;
  address.port = 0;  // a port of its own, known, so the other player can be told it
  // The server, the other player, and one more only to be told no.
  m_p_host = enet_host_create(&address, 3, CHANNELS, 0, 0);
  if (m_p_host == nullptr) {
    error = "cannot open a network socket";
    return -1;
  }
  m_p_host->checksum = enet_crc32;
  m_is_host = request.code.empty();
  m_talk = LinkHandshake(m_mine, m_is_host, seed);
  m_p_room = std::make_unique<RoomPath>(request.code, request.no_direct);
  if (m_p_room->connect(m_p_host, request.server, request.port, error) != 0) return -1;
  m_state = LinkState::WAITING;
  return 0;
}

void RoomLink::sayHello() {
  send(m_p_peer, m_talk.hello(), true);
}

void RoomLink::roomTick() {
  if (m_state != LinkState::WAITING) return;
  m_p_room->tick();
  std::uint32_t ip = 0;
  std::uint16_t port = 0;
  if (m_p_direct == nullptr && m_p_room->directReady(ip, port)) {
    ENetAddress to;
    to.host = ip;
    to.port = port;
    m_p_direct = enet_host_connect(m_p_host, &to, CHANNELS, 0);
    if (m_p_direct != nullptr) enet_peer_timeout(m_p_direct, 0, TIMEOUT_MS, TIMEOUT_MS);
  }
  if (m_p_room->shouldAskRelay()) {
    if (m_p_direct != nullptr) enet_peer_reset(m_p_direct);  // given up on: it must not complete now
    m_p_direct = nullptr;
    m_p_room->askRelay();
  }
}

bool RoomLink::onRoomConnect(ENetPeer* p_peer) {
  if (p_peer == m_p_room->server()) {
    tune(p_peer);  // relayed inputs must never be throttled either
    m_p_room->onServerConnected();
    return true;
  }
  if (m_state == LinkState::WAITING && !m_relayed && m_p_peer == nullptr) {
    if (!m_is_host && p_peer == m_p_direct) {
      m_p_peer = m_p_direct;
      m_p_direct = nullptr;
      tune(m_p_peer);
      m_state = LinkState::HANDSHAKE;
      m_p_room->reportDirect();
      sayHello();
      return true;
    }
    // Only the address the room's punches came from is the other player.
    if (m_is_host && m_p_room->punchedFrom(p_peer->address.host, p_peer->address.port)) {
      m_p_peer = p_peer;
      tune(m_p_peer);
      m_state = LinkState::HANDSHAKE;
      return true;
    }
  }
  ++m_refused_guests;
  df::LogManager::getInstance().writeLog("RoomLink: a connection that is not the room's other player was turned away");
  refuse(p_peer, RefuseReason::FULL);
  return true;
}

void RoomLink::onRoomEvent(const std::uint8_t* p_data, std::size_t size) {
  switch (m_p_room->onServerMessage(p_data, size)) {
    case RoomPath::Event::REFUSED:
      if (m_state != LinkState::CLOSED) finish(CLOSE_REFUSED, m_p_room->refusalText());
      break;
    case RoomPath::Event::RELAYED:
      if (m_state != LinkState::WAITING && !(m_state == LinkState::HANDSHAKE && m_is_host)) break;
      // A direct connection not yet spoken on gives way: the guest has chosen the relay.
      if (m_p_peer != nullptr && m_p_peer != m_p_room->server()) enet_peer_reset(m_p_peer);
      if (m_p_direct != nullptr) enet_peer_reset(m_p_direct);
      m_p_direct = nullptr;
      m_relayed = true;
      m_p_peer = m_p_room->server();
      m_state = LinkState::HANDSHAKE;
      if (!m_is_host) sayHello();
      break;
    case RoomPath::Event::DATA:
      if (m_relayed) onReceive(m_p_peer, m_p_room->payload().data(), m_p_room->payload().size());
      break;
    case RoomPath::Event::PEER_LEFT:
      if (m_relayed) {
        peerGone(m_p_room->peerCloseCode());
      } else if (m_state == LinkState::WAITING) {
        finish(CLOSE_LOST, "the other player left the room");
      }
      break;
    case RoomPath::Event::GOODBYE:
      if (m_relayed || m_state == LinkState::WAITING) finish(CLOSE_LOST, "the server closed");
      break;
    default:
      break;
  }
}

void RoomLink::service(int timeout_ms) {
  if (m_p_host == nullptr || !m_p_room) return;
  roomTick();
  ENetEvent event;
  int wait = timeout_ms < 0 ? 0 : timeout_ms;
  // While punching, ENet must come back in time for the next punch.
  if (m_state == LinkState::WAITING && wait > RoomPath::PUNCH_EVERY_MS / 2) {
    wait = RoomPath::PUNCH_EVERY_MS / 2;
  }
  while (enet_host_service(m_p_host, &event, static_cast<enet_uint32>(wait)) > 0) {
    wait = 0;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        onRoomConnect(event.peer);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (event.peer == m_p_room->server()) {
          onRoomEvent(event.packet->data, event.packet->dataLength);
        } else {
          onReceive(event.peer, event.packet->data, event.packet->dataLength);
        }
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (event.peer == m_p_room->server()) {
          m_p_room->onServerGone();
          const bool was_path = m_p_peer == event.peer;
          if (was_path) m_p_peer = nullptr;
          if (m_state == LinkState::CLOSED) break;
          if (m_state == LinkState::WAITING) {
            finish(CLOSE_LOST, m_p_room->code().empty() || !m_p_room->creating()
                                   ? "cannot reach the server (is it running, is its UDP port reachable?)"
                                   : "the server closed");
          } else if (was_path || m_state == LinkState::HANDSHAKE) {
            finish(CLOSE_LOST, "the connection to the server was lost");
          }
          // A direct match goes on without the server.
        } else if (event.peer == m_p_direct) {
          m_p_direct = nullptr;  // the direct attempt failed; the relay will be asked for
        } else if (event.peer == m_p_peer) {
          m_p_peer = nullptr;
          if (m_state == LinkState::CLOSED) break;
          df::LogManager::getInstance().writeLog("RoomLink: the other side closed the link (code %u)",
                                                 static_cast<unsigned>(event.data));
          if (m_state == LinkState::WAITING) {
            finish(CLOSE_LOST, "cannot reach the host");
          } else {
            peerGone(event.data);
          }
        }
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

// The other player's link closed with `code`: what to tell this player.
void RoomLink::peerGone(std::uint32_t code) {
  if (m_state == LinkState::CLOSED) return;
  // A refusal this side already explained keeps its own words.
  const PeerClose why = peerCloseOf(code);
  if (why.code != CLOSE_REFUSED || m_close_text.empty()) finish(why.code, why.text);
  m_state = LinkState::CLOSED;
}

void RoomLink::onReceive(ENetPeer* p_peer, const std::uint8_t* p_data, std::size_t size) {
  if (p_peer != m_p_peer || m_state == LinkState::CLOSED) {
    ++m_dropped;  // a turned-away guest, or anything after the end
    return;
  }
  std::string reason;
  switch (m_talk.receive(p_data, size, m_state, reason)) {
    case LinkHandshake::Outcome::NONE:
      break;
    case LinkHandshake::Outcome::DROPPED:
      ++m_dropped;
      if (!reason.empty() && m_dropped <= 10) {
        df::LogManager::getInstance().writeLog("RoomLink: dropped a packet: %s", reason.c_str());
      }
      break;
    case LinkHandshake::Outcome::WELCOMED:
      for (const NetMessage& m : m_talk.replies()) send(p_peer, m, true);
      m_state = LinkState::CONNECTED;
      break;
    case LinkHandshake::Outcome::CONNECTED:
      m_state = LinkState::CONNECTED;
      break;
    case LinkHandshake::Outcome::REFUSING:
      df::LogManager::getInstance().writeLog("RoomLink: the other player was %s", reason.c_str());
      for (const NetMessage& m : m_talk.replies()) send(p_peer, m, true);
      enet_peer_disconnect_later(p_peer, CLOSE_REFUSED);
      finish(CLOSE_REFUSED, reason);
      break;
    case LinkHandshake::Outcome::REFUSED:
      finish(CLOSE_REFUSED, reason);
      break;
  }
}

void RoomLink::send(ENetPeer* p_peer, const NetMessage& message, bool reliable) {
  if (p_peer == nullptr) return;
  // Relayed, the message goes inside the server's DATA rather than as a packet of its own.
  if (m_relayed && m_p_room && p_peer == m_p_room->server()) {
    m_p_room->sendData(encodeMessage(message), reliable);
    enet_host_flush(m_p_host);
    return;
  }
  sendMessage(m_p_host, p_peer, message, reliable);
}

void RoomLink::refuse(ENetPeer* p_peer, RefuseReason reason) {
  send(p_peer, refuseMessage(reason), true);
  enet_peer_disconnect_later(p_peer, CLOSE_REFUSED);
}

void RoomLink::sendInputs(const NetInputs& inputs) {
  if (m_state != LinkState::CONNECTED) return;
  send(m_p_peer, inputsMessage(inputs), false);
}

bool RoomLink::takeInputs(NetInputs& out) { return m_talk.takeInputs(out); }

void RoomLink::close(CloseCode code, int wait_ms) {
  if (m_p_host == nullptr) return;
  sendFrames(true);  // the last frames, before the goodbye that ends the room for its watchers
  if (m_state != LinkState::CLOSED) finish(code, "");
  disconnectWithin(m_p_host, m_p_peer, code, wait_ms);
  if (m_p_room && m_p_room->server() != nullptr && m_p_room->server()->state == ENET_PEER_STATE_CONNECTED) {
    if (m_upload.sessionSent()) {
      // After a direct match the watchers' frames still queued for the server go first.
      ENetPeer* p_server = m_p_room->server();
      disconnectWithin(m_p_host, p_server, code, wait_ms);
      m_p_room->onServerGone();
    } else {
      // After a direct match the server hears at once that this member has gone.
      enet_peer_disconnect_now(m_p_room->server(), code);
    }
  }
  enet_host_flush(m_p_host);
}

void RoomLink::sessionStarted(const std::string& description) {
  if (!m_is_host || !m_p_room || m_p_room->server() == nullptr) return;
  RoomMessage m;
  if (!m_upload.session(description, m)) return;
  m_p_room->sendToServer(m);
  enet_host_flush(m_p_host);
}

void RoomLink::confirmedFrame(long frame, const FramePair& keys) {
  m_upload.add(frame, keys);
  sendFrames(false);
}

void RoomLink::sendFrames(bool all) {
  if (!m_p_room || m_p_room->server() == nullptr) return;
  RoomMessage m;
  bool sent = false;
  while (m_upload.next(m, all)) {
    m_p_room->sendToServer(m);
    sent = true;
  }
  if (sent) enet_host_flush(m_p_host);
}

int RoomLink::watchers() const { return m_p_room ? m_p_room->watchers() : 0; }

void RoomLink::finish(std::uint32_t code, const std::string& text) {
  m_state = LinkState::CLOSED;
  m_close_code = code;
  m_close_text = text;
}

LinkState RoomLink::state() const { return m_state; }
bool RoomLink::isHost() const { return m_is_host; }
std::uint32_t RoomLink::seed() const { return m_talk.seed(); }
std::uint16_t RoomLink::port() const { return m_p_host ? m_p_host->address.port : 0; }
std::uint32_t RoomLink::roundTripMs() const {
  if (m_p_peer == nullptr) return 0;
  // Relayed, the way is this player's leg to the server and the other's: taken to be alike.
  return m_relayed ? 2 * m_p_peer->roundTripTime : m_p_peer->roundTripTime;
}
std::uint32_t RoomLink::closeCode() const { return m_close_code; }
const std::string& RoomLink::closeText() const { return m_close_text; }
long RoomLink::dropped() const { return m_dropped; }
long RoomLink::refusedGuests() const { return m_refused_guests; }
const std::string& RoomLink::roomCode() const { return m_p_room ? m_p_room->code() : m_empty; }

std::string RoomLink::pathText() const {
  if (!m_p_room || m_state != LinkState::CONNECTED) return "";
  return m_relayed ? "relayed" : "direct";
}
