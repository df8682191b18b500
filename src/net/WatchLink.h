// A watcher's connection to a Pounce server over ENet: asks to watch a room by code and hands
// every message of the server to a WatchFeed, which knows what they mean. It never reaches
// the players and sends the server nothing but WATCH.
#ifndef POUNCE_NET_WATCH_LINK_H
#define POUNCE_NET_WATCH_LINK_H

#include <cstdint>
#include <string>

#include "net/WatchFeed.h"

struct _ENetHost;  // NOLINT(bugprone-reserved-identifier): ENet's own name
struct _ENetPeer;  // NOLINT(bugprone-reserved-identifier): ENet's own name

class WatchLink {
 public:
  explicit WatchLink(WatchFeed& feed);
  ~WatchLink();
  WatchLink(const WatchLink&) = delete;
  WatchLink& operator=(const WatchLink&) = delete;

  // Starts connecting to the server; -1 with the reason when that cannot begin.
  int start(const std::string& server, std::uint16_t port, std::string& error);
  // Handles what has arrived, waiting up to timeout_ms for something.
  void service(int timeout_ms);
  // Leaves the server (it tells nobody: watchers never reach the players).
  void close();
  bool connected() const;
  std::uint32_t roundTripMs() const;

 private:
  WatchFeed& m_feed;
  _ENetHost* m_p_host = nullptr;
  _ENetPeer* m_p_server = nullptr;
  bool m_connected = false;
  std::string m_server;  // "HOST:PORT", for messages
};

#endif
