// The watcher's ENet host has one peer, the server; a message that is not one well-formed room
// message is dropped (and logged, a few times), one of another protocol version ends watching.
#include "net/WatchLink.h"

#include <enet/enet.h>

#include "df/LogManager.h"
#include "net/EnetMessages.h"
#include "net/OnlineRunner.h"
#include "net/PeerLink.h"

namespace {
// Carries a WatchFeed over ENet: start() begins the connection, and repeated service() calls ask
// to watch once it is up, decode what arrives and pass it to the feed. The feed holds the outcome,
// so the caller reads success or failure there and not from service(). The feed is kept by
// reference and must outlive the link.
const int CHANNELS = 2;
const int MOST_LOGGED = 10;
}  // namespace

WatchLink::WatchLink(WatchFeed& feed) : m_feed(feed) { startENet(); }

WatchLink::~WatchLink() {
  // The goodbye needs a live host, so it goes before the host is destroyed. A start() that failed
  // halfway leaves its host for this destructor too.
  close();
  if (m_p_host != nullptr) enet_host_destroy(m_p_host);
}

int WatchLink::start(const std::string& server, std::uint16_t port, std::string& error) {
  ENetAddress address;
  if (enet_address_set_host(&address, server.c_str()) != 0) {
    error = "cannot find the server '" + server + "'";
    return -1;
  }
  address.port = port;
  m_server = server + ":" + std::to_string(port);
  m_p_host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
  if (m_p_host == nullptr) {
    error = "cannot open a network socket";
    return -1;
  }
  // ENet checks this sum on both ends, so the server's host must use the same function or neither
  // accepts the other's packets.
  m_p_host->checksum = enet_crc32;
  m_p_server = enet_host_connect(m_p_host, &address, CHANNELS, 0);
  if (m_p_server == nullptr) {
    error = "cannot connect to the server '" + server + "'";
    return -1;
  }
  enet_peer_timeout(m_p_server, 0, PeerLink::TIMEOUT_MS, PeerLink::TIMEOUT_MS);
  return 0;
}

void WatchLink::service(int timeout_ms) {
  if (m_p_host == nullptr) return;
  ENetEvent event;
  enet_uint32 wait = timeout_ms < 0 ? 0 : static_cast<enet_uint32>(timeout_ms);
  // Counted anew in each call, so MOST_LOGGED limits one call's lines, not the whole connection's.
  long logged = 0;
  while (enet_host_service(m_p_host, &event, wait) > 0) {
    // Only the first event is waited for; the rest of the queue is drained without delay.
    wait = 0;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        m_connected = true;
        RoomMessage ask;
        ask.type = RoomType::WATCH;
        ask.code = m_feed.code();
        sendPacket(m_p_host, m_p_server, encodeRoomMessage(ask), true);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        RoomMessage m;
        std::string reason;
        if (decodeRoomMessage(event.packet->data, event.packet->dataLength, m, reason)) {
          m_feed.onMessage(m);
        } else if (isOtherRoomVersion(event.packet->data, event.packet->dataLength)) {
          m_feed.end(ONLINE_NO_CONNECTION, "the server speaks another room protocol (another version of the game)");
        } else if (++logged <= MOST_LOGGED) {
          df::LogManager::getInstance().writeLog("WatchLink: dropped a message of the server: %s", reason.c_str());
        }
        // A received packet belongs to the receiver, so it is freed whether it was decoded or
        // dropped.
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        // ENet reuses the peer after this event; the null keeps close() and roundTripMs() off it.
        m_p_server = nullptr;
        // Must come before m_connected is cleared: the flag tells a lost connection from a server
        // that was never reached.
        m_feed.onServerGone(m_connected, m_server);
        m_connected = false;
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
}

void WatchLink::close() {
  if (m_p_host == nullptr || m_p_server == nullptr) return;
  disconnectWithin(m_p_host, m_p_server, CLOSE_LEFT, 200);
  m_connected = false;
}

bool WatchLink::connected() const { return m_connected; }
std::uint32_t WatchLink::roundTripMs() const { return m_p_server != nullptr ? m_p_server->roundTripTime : 0; }
