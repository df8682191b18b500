// The watcher's WebSocket: every binary message is one room message, checked by the codec
// before the feed sees it; a text message, or one of another protocol, is the server's fault.
#include "net/web/WebWatchLink.h"

#include <emscripten/websocket.h>

#include <vector>

#include "df/LogManager.h"
#include "net/OnlineRunner.h"
#include "net/PeerLink.h"
#include "net/web/RoomSocket.h"
#include "net/web/WebRoomLink.h"

namespace {

// Connects a watcher's feed to a server's room through browser callbacks. When the socket opens it
// sends one WATCH with the feed's code, and each message that decodes goes on to the feed. The
// feed holds the watching state: once it has ended, later messages and the socket's closing change
// nothing in it.
const long MOST_LOGGED = 10;

EM_BOOL opened(int, const EmscriptenWebSocketOpenEvent*, void* p_link) {
  static_cast<WebWatchLink*>(p_link)->onOpen();
  return EM_TRUE;
}

EM_BOOL arrived(int, const EmscriptenWebSocketMessageEvent* p_event, void* p_link) {
  // Text arrives as null with size 0, which onMessage() tells apart from a binary message that
  // fails to decode.
  static_cast<WebWatchLink*>(p_link)->onMessage(p_event->isText ? nullptr : p_event->data,
                                                p_event->isText ? 0 : p_event->numBytes);
  return EM_TRUE;
}

EM_BOOL closed(int, const EmscriptenWebSocketCloseEvent*, void* p_link) {
  static_cast<WebWatchLink*>(p_link)->onClose();
  return EM_TRUE;
}

}  // namespace

WebWatchLink::WebWatchLink(WatchFeed& feed) : m_feed(feed) {}

WebWatchLink::~WebWatchLink() {
  // The goodbye needs the handle, so it comes before the delete.
  close();
  if (m_socket > 0) emscripten_websocket_delete(m_socket);
}

int WebWatchLink::start(const std::string& url, std::string& error) {
  const EMSCRIPTEN_WEBSOCKET_T socket = openRoomSocket(url, this, {opened, arrived, closed}, "watching", error);
  if (socket <= 0) return -1;
  m_url = url;
  m_socket = socket;
  return 0;
}

void WebWatchLink::onOpen() {
  m_open = true;
  m_reached = true;
  RoomMessage ask;
  ask.type = RoomType::WATCH;
  ask.code = m_feed.code();
  std::vector<std::uint8_t> bytes = encodeRoomMessage(ask);
  emscripten_websocket_send_binary(m_socket, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void WebWatchLink::onMessage(const std::uint8_t* p_data, std::size_t size) {
  if (m_feed.state() == WatchFeed::State::ENDED) return;
  RoomMessage m;
  std::string reason;
  if (p_data != nullptr && decodeRoomMessage(p_data, size, m, reason)) {
    m_feed.onMessage(m);
  } else if (p_data != nullptr && isOtherRoomVersion(p_data, size)) {
    // Tested only after decoding has failed. It ends the feed, so the messages after it are
    // ignored; the socket itself stays open until close().
    m_feed.end(ONLINE_NO_CONNECTION, "the server speaks another room protocol (another version of the game)");
  } else if (++m_dropped <= MOST_LOGGED) {
    df::LogManager::getInstance().writeLog("WebWatchLink: dropped a message of the server: %s",
                                           p_data == nullptr ? "a text message" : reason.c_str());
  }
}

void WebWatchLink::onClose() {
  m_open = false;
  // A feed that has ended keeps its own reason instead of a lost connection.
  if (m_feed.state() == WatchFeed::State::ENDED) return;
  if (m_reached) {
    m_feed.onServerGone(true, m_url);
  } else {
    m_feed.end(ONLINE_NO_CONNECTION, "cannot reach the server " + m_url + " (is it running, and its WebSocket port open?)");
  }
}

void WebWatchLink::close() {
  // Nothing is sent before the socket has opened or after it has closed, so the destructor can
  // call this again after an explicit close().
  if (!m_open) return;
  m_open = false;
  emscripten_websocket_close(m_socket, static_cast<unsigned short>(WebRoomLink::CLOSE_STATUS_BASE + CLOSE_LEFT), "");
}
