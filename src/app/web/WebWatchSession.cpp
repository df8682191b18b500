// The follower's hooks for the page: its front end (the watcher's Esc or F3 leaves), the trace
// of the frames shown in the players' online format, and the end told to the page.
#include "app/web/WebWatchSession.h"

#include <emscripten.h>

#include <vector>

#include "app/MatchFollower.h"
#include "net/OnlineRunner.h"
#include "net/web/WebWatchLink.h"
#include "trace/TraceWriter.h"

// Follows a room's match without playing in it: the link is built on m_feed, the follower reads
// that same feed, and step() moves the follower on. Asking for the front end is the moment the
// match takes the engine, so matchStarted() turns true there and the page's own session runs until
// then. The hooks capture `this`, so the session must outlive its follower.
WebWatchSession::WebWatchSession(df::WebParts* p_parts, const df::Config& settings, const std::string& code)
    : m_p_parts(p_parts), m_settings(settings), m_feed(code) {}

WebWatchSession::~WebWatchSession() {
  // Ends a follower that finish() never reached, without telling the page.
  if (m_p_follower && !m_finished) m_p_follower->finish();
}

bool WebWatchSession::start(const std::string& url, std::string& error) {
  m_p_link = std::make_unique<WebWatchLink>(m_feed);
  if (m_p_link->start(url, error) != 0) return false;
  m_p_follower = std::make_unique<MatchFollower>(m_feed, m_wait_clock);
  MatchFollower& follower = *m_p_follower;
  // Everything arrives through the browser's callbacks: there is nothing to wait for here.
  follower.service = [](int) {};
  follower.say = [](const std::string& line) {
    EM_ASM({ if (Module.pounceOnlineSay) Module.pounceOnlineSay(UTF8ToString($0)); }, line.c_str());
  };
  follower.note = [this](const std::string& line) { m_notes += line + "\n"; };
  follower.open_front_end = [this](const df::Config&, std::string&) {
    m_started = true;
    // The page's own session must shut the engine down before a new front end is made on the same
    // m_p_parts.
    if (before_match) before_match();
    return df::makeWebFrontEnd(m_p_parts);
  };
  follower.started = [this]() { m_front_end_open = true; };
  follower.finished = [this]() { m_front_end_open = false; };
  follower.on_frame = [this](long frame, const std::vector<ReplaySound>& sounds) {
    // The audio record is touched only between the started and finished hooks, while the front end
    // is open.
    if (m_front_end_open) m_p_parts->audio->clearRecord();  // the follower notes what the game asked
    if (!trace) return;
    std::vector<df::AudioAction> actions;
    actions.reserve(sounds.size());
    // These sounds carry their own frame, so it is copied rather than taken from `frame`.
    for (const ReplaySound& s : sounds) actions.push_back({s.frame, s.music, s.label, s.action, s.loop});
    trace(sim::TraceWriter::worldLine(frame, actions) + '\n');
  };
  follower.begin(m_settings, "");
  return true;
}

bool WebWatchSession::step() {
  if (!m_p_follower || m_finished) return false;
  return m_p_follower->step();
}

int WebWatchSession::finish() {
  if (m_finished) return m_status;
  m_finished = true;
  m_status = m_p_follower ? m_p_follower->finish() : ONLINE_NO_CONNECTION;
  // The link closes after the follower has finished, so the follower can still use it while
  // ending.
  if (m_p_link) m_p_link->close();
  EM_ASM({ if (Module.pounceOnlineEnded) Module.pounceOnlineEnded($0, UTF8ToString($1)); }, m_status,
         m_notes.c_str());
  return m_status;
}

bool WebWatchSession::matchStarted() const { return m_started; }
const std::string& WebWatchSession::recordingName() const { return m_none; }

// Reads the feed, not the link, so it needs no started session; once the feed has ended the line
// is empty.
std::string WebWatchSession::statusLine() const {
  switch (m_feed.state()) {
    case WatchFeed::State::ASKING:
      return "asking to watch room " + m_feed.code() + "...";
    case WatchFeed::State::WATCHING:
      return "watching room " + m_feed.code() + (m_feed.hasSession() ? "" : ": the match has not begun");
    case WatchFeed::State::ENDED:
      break;
  }
  return "";
}
