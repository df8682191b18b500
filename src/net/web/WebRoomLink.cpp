// WebRoomLink over emscripten's WebSocket API: the browser calls back between animation frames,
// so every message is handled as it arrives and service() has only the PING to send.
#include "net/web/WebRoomLink.h"

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <utility>

#include "df/LogManager.h"
#include "net/PeerClose.h"
#include "net/web/RoomSocket.h"

namespace {

// Joins two players through a server's room, driven by browser events that reach the object
// through the raw pointer given to the socket. Opening the socket sends CREATE or JOIN, RELAYED
// starts the handshake, and DATA then carries the handshake's packets and the inputs both ways.
// The state moves from WAITING through HANDSHAKE to CONNECTED, and CLOSED can follow from any of
// them. A host also passes its confirmed frames on for the watchers, and those must leave before
// the socket is closed.
EM_BOOL opened(int, const EmscriptenWebSocketOpenEvent*, void* p_link) {
  static_cast<WebRoomLink*>(p_link)->onOpen();
  return EM_TRUE;
}

EM_BOOL arrived(int, const EmscriptenWebSocketMessageEvent* p_event, void* p_link) {
  // A text message is nothing of ours: it goes as a malformed one.
  static_cast<WebRoomLink*>(p_link)->onMessage(p_event->isText ? nullptr : p_event->data,
                                               p_event->isText ? 0 : p_event->numBytes);
  return EM_TRUE;
}

EM_BOOL closed(int, const EmscriptenWebSocketCloseEvent* p_event, void* p_link) {
  static_cast<WebRoomLink*>(p_link)->onClose(p_event->code);
  return EM_TRUE;
}

}  // namespace

// This handshake only fills the member: start() replaces it once it knows who hosts and with which
// seed.
WebRoomLink::WebRoomLink(const NetHello& mine) : m_mine(mine), m_talk(mine, false, 0) {}

WebRoomLink::~WebRoomLink() {
  if (m_socket <= 0) return;
  unsigned short ready = 0;
  emscripten_websocket_get_ready_state(m_socket, &ready);
  // Ready states 0 and 1 are connecting and open; at 2 or 3 the socket is already closing or
  // closed, so no second goodbye is sent. The handle is deleted in either case, since its
  // callbacks point at this object.
  if (ready <= 1) emscripten_websocket_close(m_socket, CLOSE_STATUS_BASE + CLOSE_LEFT, "");
  emscripten_websocket_delete(m_socket);
}

std::uint32_t WebRoomLink::nowMs() const { return static_cast<std::uint32_t>(emscripten_get_now()); }

int WebRoomLink::start(const std::string& url, const std::string& code, std::uint32_t seed, std::string& error) {
  const EMSCRIPTEN_WEBSOCKET_T socket = openRoomSocket(url, this, {opened, arrived, closed}, "online play", error);
  // A failed start leaves every member as it was, so the link stays in its earlier state.
  if (socket <= 0) return -1;
  m_url = url;
  m_code = code;
  m_creating = code.empty();
  m_talk = LinkHandshake(m_mine, m_creating, seed);
  // Setting the members after the socket is made is in time: the browser delivers its events only
  // when this code has returned to it, so onOpen() finds the socket, the code and the role in
  // place.
  m_socket = socket;
  m_state = LinkState::WAITING;
  return 0;
}

void WebRoomLink::onOpen() {
  m_open = true;
  m_reached = true;
  RoomMessage m;
  m.type = m_creating ? RoomType::CREATE : RoomType::JOIN;
  m.code = m_code;
  m.no_direct = true;  // a browser has no address of its own to be reached at
  sendRoom(m);
  // Due at once, so the next service() sends the first PING instead of waiting a full second.
  m_next_ping_ms = nowMs();
}

void WebRoomLink::onMessage(const std::uint8_t* p_data, std::size_t size) {
  RoomMessage m;
  std::string reason;
  if (p_data == nullptr || !decodeRoomMessage(p_data, size, m, reason)) {
    // The count is shared with onGameData(), so the limit of ten log lines covers bad room
    // messages and bad game packets together.
    ++m_dropped;
    if (m_dropped <= 10) {
      df::LogManager::getInstance().writeLog("WebRoomLink: dropped a message of the server: %s",
                                             p_data == nullptr ? "a text message" : reason.c_str());
    }
    return;
  }
  onRoomMessage(m);
}

void WebRoomLink::onRoomMessage(RoomMessage& m) {
  switch (m.type) {
    case RoomType::ROOM:
      // Only a creator takes the code from the server, and only the first one; a joiner keeps the
      // code it asked with.
      if (m_creating && m_code.empty()) m_code = m.code;
      break;
    case RoomType::REFUSED:
      if (m_state != LinkState::CLOSED) finish(CLOSE_REFUSED, roomRefusalText(m.refusal));
      break;
    case RoomType::RELAYED:
      // Only the first RELAYED counts, and only while waiting; a repeat would send the state back
      // to HANDSHAKE.
      if (m_state != LinkState::WAITING || m_relayed) break;
      m_relayed = true;
      m_state = LinkState::HANDSHAKE;
      // The joiner speaks first; the host waits for its hello.
      if (!m_creating) sendGame(m_talk.hello());
      break;
    case RoomType::DATA:
      if (m_relayed && m_state != LinkState::CLOSED) onGameData(m.payload);
      break;
    case RoomType::PEER_LEFT:
      // Once relayed, the other player's close code says why they left. Before that no game link
      // existed, so the loss gets a fixed text.
      if (m_relayed) {
        peerGone(m.close_code);
      } else if (m_state == LinkState::WAITING) {
        finish(CLOSE_LOST, "the other player left the room");
      }
      break;
    case RoomType::GOODBYE:
      if (m_state != LinkState::CLOSED) finish(CLOSE_LOST, "the server closed");
      break;
    case RoomType::PONG:
      // Both times come from this side's clock, as service() stamps the PING with it. Sent at 5000
      // and answered at 5040 gives 40, which roundTripMs() reports as 80.
      m_round_trip_ms = nowMs() - m.stamp;
      break;
    case RoomType::WATCHERS:
      m_watchers = m.watchers;
      break;
    default:
      break;  // PAIRED (no direct path to try), and messages only a player or a watcher sends
  }
}

void WebRoomLink::onGameData(const std::vector<std::uint8_t>& bytes) {
  std::string reason;
  switch (m_talk.receive(bytes.data(), bytes.size(), m_state, reason)) {
    case LinkHandshake::Outcome::NONE:
      break;
    case LinkHandshake::Outcome::DROPPED:
      ++m_dropped;
      if (!reason.empty() && m_dropped <= 10) {
        df::LogManager::getInstance().writeLog("WebRoomLink: dropped a packet: %s", reason.c_str());
      }
      break;
    case LinkHandshake::Outcome::WELCOMED:
      // sendGame() needs only an open socket, not the CONNECTED state, so the replies can go out
      // before the state changes.
      for (const NetMessage& m : m_talk.replies()) sendGame(m);
      m_state = LinkState::CONNECTED;
      break;
    case LinkHandshake::Outcome::CONNECTED:
      m_state = LinkState::CONNECTED;
      break;
    case LinkHandshake::Outcome::REFUSING:
      df::LogManager::getInstance().writeLog("WebRoomLink: the other player was %s", reason.c_str());
      for (const NetMessage& m : m_talk.replies()) sendGame(m);
      // The order matters: the replies need the socket that close() shuts, and close() records an
      // empty text, which the finish() after it replaces with the reason.
      close(CLOSE_REFUSED, 0);
      finish(CLOSE_REFUSED, reason);
      break;
    case LinkHandshake::Outcome::REFUSED:
      finish(CLOSE_REFUSED, reason);
      break;
  }
}

void WebRoomLink::onClose(unsigned short status) {
  m_open = false;
  // A link that has already ended keeps its first code and text; the close event that follows our
  // own close() stops here.
  if (m_state == LinkState::CLOSED) return;
  df::LogManager::getInstance().writeLog("WebRoomLink: the server's connection closed (status %u)",
                                         static_cast<unsigned>(status));
  if (!m_reached) {
    // Never opened: the browser says no more than that (no reason is given to a page).
    finish(CLOSE_LOST, "cannot reach the server " + m_url + " (is it running, and its WebSocket port open?)");
  } else if (m_state == LinkState::WAITING) {
    finish(CLOSE_LOST, "the server closed");
  } else {
    finish(CLOSE_LOST, "the connection to the server was lost");
  }
}

void WebRoomLink::peerGone(std::uint32_t code) {
  if (m_state == LinkState::CLOSED) return;
  // A refusal this side already explained keeps its own words.
  const PeerClose why = peerCloseOf(code);
  if (why.code != CLOSE_REFUSED || m_close_text.empty()) finish(why.code, why.text);
  m_state = LinkState::CLOSED;
}

void WebRoomLink::service(int) {
  if (!m_open) return;
  const std::uint32_t now = nowMs();
  // The signed difference still orders the two times when adding the interval wraps past 32 bits.
  // At 4800 with the next PING due at 5000 it is -200, so nothing is sent yet.
  if (static_cast<std::int32_t>(now - m_next_ping_ms) < 0) return;
  m_next_ping_ms = now + PING_EVERY_MS;
  RoomMessage ping;
  ping.type = RoomType::PING;
  ping.stamp = now;
  sendRoom(ping);
}

void WebRoomLink::sendRoom(const RoomMessage& m) {
  if (!m_open) return;
  std::vector<std::uint8_t> bytes = encodeRoomMessage(m);
  emscripten_websocket_send_binary(m_socket, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void WebRoomLink::sendGame(const NetMessage& message) {
  RoomMessage m;
  m.type = RoomType::DATA;
  m.payload = encodeMessage(message);
  sendRoom(m);
}

void WebRoomLink::sendInputs(const NetInputs& inputs) {
  if (m_state != LinkState::CONNECTED) return;
  sendGame(inputsMessage(inputs));
}

bool WebRoomLink::takeInputs(NetInputs& out) { return m_talk.takeInputs(out); }

void WebRoomLink::sessionStarted(const std::string& description) {
  if (!m_creating || !m_open) return;
  RoomMessage m;
  // session() yields a message only once, so a repeated call sends nothing.
  if (m_upload.session(description, m)) sendRoom(m);
}

// Safe to call on either side: a joiner never makes a SESSION, so its frames are ignored by the
// upload and nothing is sent.
void WebRoomLink::confirmedFrame(long frame, const FramePair& keys) {
  m_upload.add(frame, keys);
  sendFrames(false);
}

void WebRoomLink::sendFrames(bool all) {
  RoomMessage m;
  while (m_upload.next(m, all)) sendRoom(m);
}

void WebRoomLink::close(CloseCode code, int) {
  // Closing after the match has ended keeps the earlier reason, but the socket may still be open
  // then, so the remaining steps go on.
  if (m_state != LinkState::CLOSED) finish(code, "");
  if (!m_open) return;
  sendFrames(true);  // the last frames, before the goodbye that ends the room for its watchers
  // Must come after sendFrames(), because sendRoom() drops everything once this is false. It also
  // makes a second close() return early.
  m_open = false;
  emscripten_websocket_close(m_socket, static_cast<unsigned short>(CLOSE_STATUS_BASE + code), "");
}

// Overwrites whatever reason was there, so callers that must keep the first one check for CLOSED
// before calling.
void WebRoomLink::finish(std::uint32_t code, const std::string& text) {
  m_state = LinkState::CLOSED;
  m_close_code = code;
  m_close_text = text;
}

LinkState WebRoomLink::state() const { return m_state; }
std::uint32_t WebRoomLink::seed() const { return m_talk.seed(); }
std::uint32_t WebRoomLink::roundTripMs() const { return 2 * m_round_trip_ms; }
std::uint32_t WebRoomLink::closeCode() const { return m_close_code; }
const std::string& WebRoomLink::closeText() const { return m_close_text; }
long WebRoomLink::dropped() const { return m_dropped; }
std::string WebRoomLink::pathText() const { return m_state == LinkState::CONNECTED ? "relayed" : ""; }
bool WebRoomLink::isHost() const { return m_creating; }
bool WebRoomLink::serverReached() const { return m_reached; }
const std::string& WebRoomLink::roomCode() const { return m_code; }
int WebRoomLink::watchers() const { return m_watchers; }
