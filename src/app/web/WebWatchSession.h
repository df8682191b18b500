// The page watching a room's match (?watch=CODE): the match follower fed from the page's
// WebSocket, stepped from the animation frames, on the page's front end.
#ifndef POUNCE_WEB_WATCH_SESSION_H
#define POUNCE_WEB_WATCH_SESSION_H

#include <memory>
#include <string>

#include "app/web/WebRoomSession.h"
#include "df/Config.h"
#include "net/WatchFeed.h"
#include "web/WebClock.h"
#include "web/WebFrontEnd.h"

class MatchFollower;
class WebWatchLink;

class WebWatchSession : public WebRoomSession {
 public:
  WebWatchSession(df::WebParts* p_parts, const df::Config& settings, const std::string& code);
  ~WebWatchSession() override;
  WebWatchSession(const WebWatchSession&) = delete;
  WebWatchSession& operator=(const WebWatchSession&) = delete;

  // Connects to the server at `url` and asks to watch the room; false, with the reason, when
  // the browser cannot even try.
  bool start(const std::string& url, std::string& error);

  bool step() override;
  int finish() override;
  bool matchStarted() const override;
  std::string statusLine() const override;
  const std::string& recordingName() const override;

 private:
  df::WebParts* m_p_parts;
  df::Config m_settings;
  WatchFeed m_feed;
  df::WebClock m_wait_clock;
  std::unique_ptr<WebWatchLink> m_p_link;
  std::unique_ptr<MatchFollower> m_p_follower;
  bool m_started = false;
  bool m_front_end_open = false;
  bool m_finished = false;
  int m_status = 0;
  std::string m_notes;
  std::string m_none;
};

#endif
