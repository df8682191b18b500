// The page's online session: a room of a Pounce server through the page's WebSocket, played by
// the same online runner as the native game, stepped from the page's animation frames; the
// page is told the room's code, who is connected and how the session ended.
#ifndef POUNCE_WEB_ONLINE_SESSION_H
#define POUNCE_WEB_ONLINE_SESSION_H

#include <functional>
#include <memory>
#include <string>

#include "df/Config.h"
#include "df/KeyRecorder.h"
#include "app/web/WebRoomSession.h"
#include "net/PlayerInput.h"
#include "web/WebClock.h"
#include "web/WebFrontEnd.h"

class OnlineRunner;
class WebRoomLink;

class WebOnlineSession : public WebRoomSession {
 public:
  // `p_parts` receives the page's front end once the match starts; `settings` are the page's
  // (its record_file names where the online recording goes, numbered beside an earlier one).
  WebOnlineSession(df::WebParts* p_parts, const df::Config& settings);
  ~WebOnlineSession() override;
  WebOnlineSession(const WebOnlineSession&) = delete;
  WebOnlineSession& operator=(const WebOnlineSession&) = delete;

  // Connects to the server at `url` and asks for a room: a new one when `code` is empty, else
  // the one of the code. False, with the reason, when the browser cannot even try.
  bool start(const std::string& url, const std::string& code, std::string& error);
  bool step() override;
  int finish() override;

  // The recording of the confirmed keys, once connected (empty before).
  const std::string& recordingName() const override;

  // "waiting for the other player in room KQ7MP", "connected, relayed, round trip 40 ms": the page's line.
  std::string statusLine() const override;

  // The other player is here and the match has the engine (from just before it starts it).
  bool matchStarted() const override;

 private:
  df::WebParts* m_p_parts;
  df::Config m_settings;
  LocalKeys m_local;
  df::WebClock m_wait_clock;
  std::unique_ptr<WebRoomLink> m_p_link;
  std::unique_ptr<OnlineRunner> m_p_runner;
  bool m_code_told = false;
  bool m_front_end_open = false;
  bool m_match_started = false;
  bool m_finished = false;
  int m_status = 0;
  std::string m_notes;
  // The session's keys, as the native game records an online session.
  df::KeyRecorder m_record;
  long m_last_confirmed = 0;
  std::string m_recording_name;
};

#endif
