// The online runner's hooks for the page: the page's front end and keys (either configured key
// set), the trace of confirmed frames as pounce-sim writes it, and the Module.pounceOnline*
// calls that keep the page's line up to date.
#include "app/web/WebOnlineSession.h"

#include <emscripten.h>

#include <random>
#include <utility>
#include <vector>

#include "app/OnlineHeader.h"
#include "app/Startup.h"
#include "net/DataDigest.h"
#include "net/OnlineRunner.h"
#include "net/web/WebRoomLink.h"
#include "replay/RecordingHeader.h"
#include "trace/TraceWriter.h"

// Plays one match through a room: start() makes the link and the runner and sets the runner's
// hooks, step() moves the runner on, and finish() ends it and reports a status. The hooks meet in
// the members: connected marks the match as started and opens the recording, confirmed writes keys
// to it, and finished closes it. The hooks capture `this`, so the session must outlive its runner.
// The owner sets trace before start(), which looks at it once to decide whether frames are
// described.
WebOnlineSession::WebOnlineSession(df::WebParts* p_parts, const df::Config& settings)
    : m_p_parts(p_parts), m_settings(settings), m_local(settings.keys_one, settings.keys_two) {}

WebOnlineSession::~WebOnlineSession() {
  // Dropped without finish(), the session still ends its runner, but the page gets no
  // pounceOnlineEnded call. After finish() the flag keeps the runner from being ended twice.
  if (m_p_runner && !m_finished) m_p_runner->finish();
}

bool WebOnlineSession::start(const std::string& url, const std::string& code, std::string& error) {
  NetHello mine;
  mine.data_digest = dataDigest(".");
  m_p_link = std::make_unique<WebRoomLink>(mine);
  // On failure no runner exists, so step() returns false and finish() would report
  // ONLINE_NO_CONNECTION.
  if (m_p_link->start(url, code, std::random_device{}(), error) != 0) return false;

  OnlineRunner::Settings how;
  // An empty code asks for a new room and makes this side the host, with a connect limit of 0; a
  // code such as KQ7MP makes it a guest, limited to JOIN_LIMIT_MS.
  how.host = code.empty();
  how.input_delay = m_settings.input_delay;
  how.peer = url;
  how.peer_kind = "server";
  how.port_kind = "WebSocket";
  how.connect_limit_ms = how.host ? 0 : OnlineRunner::JOIN_LIMIT_MS;
  how.session_header = onlineRecordingHeader(m_settings, dataDigestText(""));
  m_p_runner = std::make_unique<OnlineRunner>(*m_p_link, m_wait_clock, how);
  OnlineRunner& runner = *m_p_runner;
  runner.say = [](const std::string& line) {
    EM_ASM({ if (Module.pounceOnlineSay) Module.pounceOnlineSay(UTF8ToString($0)); }, line.c_str());
  };
  // Notes pile up one per line until finish() hands them to the page together.
  runner.note = [this](const std::string& line) { m_notes += line + "\n"; };
  // May run many times while waiting: m_code_told lets the page hear the code once, and only a
  // host whose room already has one tells it.
  runner.waiting = [this]() {
    if (m_code_told || m_p_link->roomCode().empty() || !m_p_link->isHost()) return;
    m_code_told = true;
    EM_ASM({ if (Module.pounceOnlineRoom) Module.pounceOnlineRoom(UTF8ToString($0)); },
           m_p_link->roomCode().c_str());
  };
  m_record.setHeaderLines(how.session_header);
  // before_match comes before the recording is opened, so the page's own session has let go of the
  // engine by then. A recording that cannot be opened does not stop the match: the reason goes to
  // the notes and the name is emptied.
  runner.connected = [this](std::uint32_t seed) {
    m_match_started = true;
    if (before_match) before_match();
    std::string why;
    if (!m_settings.record_file.empty() && m_record.open(m_settings.record_file, seed, m_recording_name, why) != 0) {
      m_notes += "no recording: " + why + "\n";
      m_recording_name.clear();
    }
  };
  runner.build_world = [] {
    loadResources();
    populateWorld();
  };
  runner.open_front_end = [this](const df::Config&, std::string&) { return df::makeWebFrontEnd(m_p_parts); };
  runner.started = [this]() { m_front_end_open = true; };
  runner.finished = [this]() {
    m_front_end_open = false;
    if (!m_record.isOpen()) return;
    // The recording ends at the last confirmed frame, the last one whose keys were written to it.
    m_record.end(m_last_confirmed);
    m_record.close();
    if (!m_record.failure().empty()) m_notes += "the key recording stopped: writing " + m_record.failure() + "\n";
  };
  runner.local_input = [this](const std::vector<df::KeyInput>& polled) { return m_local.sample(polled); };
  if (trace) {
    runner.describe = [](long frame, const std::vector<AudioNote>& notes) {
      std::vector<df::AudioAction> actions;
      actions.reserve(notes.size());
      // Each note is stamped with the frame being described: two notes at frame 120 give two
      // actions of frame 120.
      for (const AudioNote& n : notes) actions.push_back({frame, n.music, n.label, n.action, n.loop});
      return sim::TraceWriter::worldLine(frame, actions);
    };
  }
  runner.confirmed = [this](const ConfirmedFrame& frame) {
    m_last_confirmed = frame.frame;
    for (const df::KeyInput& k : frame.keys) m_record.record(frame.frame, k.key, k.action);
    if (trace) trace(frame.description + '\n');
  };
  // Comes last, once every hook is in place.
  runner.begin(m_settings);
  return true;
}

bool WebOnlineSession::step() {
  if (!m_p_runner || m_finished) return false;
  // The result is kept because the clearing below must also follow the last step; the step itself
  // can flip m_front_end_open through the started and finished hooks.
  const bool more = m_p_runner->step();
  // The page's own record of what it played is for offline traces; online the session notes
  // each frame's sounds as run, so this one is only kept from growing.
  if (m_front_end_open) m_p_parts->audio->clearRecord();
  return more;
}

int WebOnlineSession::finish() {
  // A repeated call gives the same status and does not tell the page again.
  if (m_finished) return m_status;
  m_finished = true;
  m_status = m_p_runner ? m_p_runner->finish() : ONLINE_NO_CONNECTION;
  EM_ASM({ if (Module.pounceOnlineEnded) Module.pounceOnlineEnded($0, UTF8ToString($1)); }, m_status,
         m_notes.c_str());
  return m_status;
}

bool WebOnlineSession::matchStarted() const { return m_match_started; }
const std::string& WebOnlineSession::recordingName() const { return m_recording_name; }

std::string WebOnlineSession::statusLine() const {
  if (!m_p_link) return "";
  switch (m_p_link->state()) {
    // Three stages share this case: server not reached, host still without a code, then the code
    // shown, as in "room KQ7MP: waiting for the other player".
    case LinkState::IDLE:
    case LinkState::WAITING:
      if (!m_p_link->serverReached()) return "connecting to the server...";
      if (m_p_link->isHost()) {
        return m_p_link->roomCode().empty() ? "asking for a room..."
                                            : "room " + m_p_link->roomCode() + ": waiting for the other player";
      }
      return "joining room " + m_p_link->roomCode() + "...";
    case LinkState::HANDSHAKE:
      return "the other player is here: checking the games match...";
    case LinkState::CONNECTED:
      return std::string("connected, ") + m_p_link->pathText() + ", round trip " +
             std::to_string(m_p_link->roundTripMs()) + " ms; you play " +
             (m_p_link->isHost() ? "player one (cyan)" : "player two (red)");
    case LinkState::CLOSED:
      break;
  }
  return "";
}
