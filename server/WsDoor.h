// The server's WebSocket door (libwebsockets, whose loop also watches the ENet socket): browsers
// speak the room messages as binary WebSocket messages, one message each, over ws:// or wss://.
#ifndef POUNCE_WS_DOOR_H
#define POUNCE_WS_DOOR_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct lws;
struct lws_context;
struct lws_vhost;
struct lws_sorted_usec_list;

class WsDoor {
 public:
  // The largest message taken from a browser: a session description and its header. Longer
  // ones close the connection at once (nothing that long is ever buffered).
  static constexpr std::size_t MAX_MESSAGE = 4096;
  // What may wait to be sent on one connection; beyond it the connection is closed as too slow.
  static constexpr std::size_t MAX_QUEUED = 256 * 1024;
  static constexpr int UPGRADE_MS = 2000;  // a connection not a WebSocket by then is dropped
  static constexpr int CLOSING_MS = 2000;  // a closing connection that cannot send its last is dropped
  // A browser closing with WebSocket status 4000 + N gives the room the close code N.
  static constexpr int CLOSE_STATUS_BASE = 4000;

  struct Settings {
    std::string bind;  // empty: every IPv4 address
    std::uint16_t port = 0;
    std::string tls_cert;  // both set: wss://
    std::string tls_key;
    int max_connections = 64;
    int per_address = 16;
    int max_upgrading = 256;  // connections not yet upgraded, all addresses together
  };

  // What the door tells the server; `slot` numbers a connection from 0 to max_connections - 1.
  class Listener {
   public:
    virtual ~Listener() = default;
    // A new TCP connection from this address (network byte order): true to let it in.
    virtual bool wsAllowed(std::uint32_t ip) = 0;
    virtual void wsOpened(int slot, std::uint32_t ip, std::uint16_t port) = 0;
    virtual void wsMessage(int slot, const std::uint8_t* p_data, std::size_t size) = 0;
    // A text message, or one cut off by the connection's end: counted as a bad message.
    virtual void wsBad(int slot, const std::string& reason) = 0;
    // The connection is gone; `code` is what a browser closed with as 4000 + code (0: none).
    virtual void wsClosed(int slot, std::uint32_t code) = 0;
  };

  WsDoor(const Settings& settings, Listener& listener);
  ~WsDoor();
  WsDoor(const WsDoor&) = delete;
  WsDoor& operator=(const WsDoor&) = delete;

  // Listens; -1 with the reason when it cannot (port in use, a certificate it cannot read).
  int open(std::string& error);
  std::uint16_t port() const;
  bool tls() const;

  // The loop also wakes when this descriptor (the ENet socket) can be read; it reads nothing.
  bool watch(int fd);
  // Waits up to wait_ms for the door's connections or the watched descriptor, and services
  // what the door has; returns at the first event.
  void service(int wait_ms);
  // Drops connections that took too long to upgrade or to close.
  void sweep(std::int64_t now_ms);

  // Queues one binary message; false (and the connection is being closed) when its queue is full.
  bool send(int slot, const std::vector<std::uint8_t>& bytes);
  // Closes the connection once what is queued has been sent.
  void close(int slot);
  std::size_t queued(int slot) const;
  int connections() const;  // upgraded or not
  int maxConnections() const { return m_settings.max_connections; }

  // For the library's callback only: one event of one connection (or of the listener).
  int onCallback(lws* p_wsi, int reason, void* p_user, void* p_in, std::size_t len);

 private:
  struct Connection {
    lws* p_wsi = nullptr;
    std::uint32_t ip = 0;  // network byte order
    std::uint16_t port = 0;
    std::int64_t opened_ms = 0;
    std::int64_t closing_ms = 0;
    bool upgraded = false;
    bool closing = false;
    std::deque<std::vector<std::uint8_t>> out;  // each with the library's headroom in front
    std::size_t queued = 0;
    std::vector<std::uint8_t> in;  // the message being received
    std::uint32_t close_code = 0;
  };

  int slotOf(lws* p_wsi) const;
  bool admit(std::uint32_t ip);
  int instantiate(lws* p_wsi);
  int receive(int slot, lws* p_wsi, const std::uint8_t* p_in, std::size_t len);
  int writable(int slot, lws* p_wsi);
  void release(int slot);

  Settings m_settings;
  Listener& m_listener;
  lws_context* m_p_context = nullptr;
  lws_vhost* m_p_vhost = nullptr;
  std::vector<Connection> m_connections;
  std::vector<int> m_free;
  std::unordered_map<std::uint32_t, int> m_per_address;
  int m_upgrading = 0;
  std::unique_ptr<lws_sorted_usec_list> m_p_wake;  // ends a wait after wait_ms
};

#endif
