// A page's link to a room's match as a watcher, over a WebSocket: WATCH with the room's code,
// then whatever the server sends goes to the watcher's feed; the page sends nothing else.
#ifndef POUNCE_NET_WEB_WATCH_LINK_H
#define POUNCE_NET_WEB_WATCH_LINK_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "net/WatchFeed.h"

class WebWatchLink {
 public:
  explicit WebWatchLink(WatchFeed& feed);
  ~WebWatchLink();
  WebWatchLink(const WebWatchLink&) = delete;
  WebWatchLink& operator=(const WebWatchLink&) = delete;

  // Opens the WebSocket to `url` (ws:// or wss://); -1 with the reason when the browser cannot
  // even try.
  int start(const std::string& url, std::string& error);
  // Leaves (the watcher's goodbye is the WebSocket's close).
  void close();

  // The browser's events (public for its C callbacks).
  void onOpen();
  void onMessage(const std::uint8_t* p_data, std::size_t size);
  void onClose();

 private:
  WatchFeed& m_feed;
  int m_socket = 0;
  std::string m_url;
  bool m_open = false;
  bool m_reached = false;
  long m_dropped = 0;
};

#endif
