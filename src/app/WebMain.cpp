// The entry point of the browser build: starts the engine on the page's front end, loads the
// catalogue from the bundled data, and lets the page drive frames from requestAnimationFrame.
// The page can ask for a trace of every frame (as the match runner writes) and the recording,
// hand it a recording to watch (a file opened or dropped on the page), and start an online
// session through a room of a Pounce server, which takes the place of the offline one.
#include <emscripten.h>

#include <memory>
#include <sstream>
#include <string>

#include "trace/TraceWriter.h"
#include "cpu/ComputerKeys.h"
#include "cpu/ComputerSettings.h"
#include "df/Config.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/KeyRecorder.h"
#include "df/LogManager.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"
#include "app/Startup.h"
#include "flow/SavedTypes.h"
#include "replay/ReplayAudio.h"
#include "replay/ReplayKeys.h"
#include "replay/ReplaySettings.h"
#include "replay/ReplayViewer.h"
#include "replay/TitleLines.h"
#include "app/WatchGame.h"
#include "app/web/WebOnlineSession.h"
#include "app/web/WebWatchSession.h"
#include "protocol/RoomCode.h"
#include "web/WebFrontEnd.h"

namespace {

// The keys of the session, in the match runner's input format; the page offers it for download.
const char* const RECORDING_PATH = "/pounce-recording.txt";

df::WebParts s_parts{};
bool s_tracing = false;
std::ostringstream s_trace;
std::string s_taken;
df::Config s_settings;
TitleLines* s_p_title_lines = nullptr;
std::string s_watch_asked;  // a recording the page handed over, watched once the session ends

// A recording being watched: its keys, the viewer, and the audio output that mutes.
struct Watching {
  Recording recording;
  std::unique_ptr<ReplayKeys> keys;
  std::unique_ptr<ReplayViewer> viewer;
};
std::unique_ptr<Watching> s_watching;

// An online session asked for before the page's first session started, and the one online.
// While it waits for the other player the page's own session goes on (the title, its demo).
struct OnlineAsk {
  bool asked = false;
  bool watch = false;  // watching the room's match rather than playing in it
  std::string url;
  std::string code;  // empty: a new room
};
OnlineAsk s_online_asked;
std::unique_ptr<WebRoomSession> s_online;

void traceFrame(long frame) {
  if (s_watching) return;  // a replay traces the frames it shows, from its viewer
  if (s_tracing) {
    sim::TraceWriter writer(s_trace);
    writer.writeFrame(frame, s_parts.audio->record().actions());
  }
  s_parts.audio->clearRecord();
}

bool startGame() {
  df::LogManager& log = df::LogManager::getInstance();
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(s_settings, df::makeWebFrontEnd(&s_parts), &reason) != 0) {
    log.writeLog("Error starting game manager!");
    game.shutDown();
    EM_ASM({ if (Module.pounceFailed) Module.pounceFailed(UTF8ToString($0)); }, reason.c_str());
    return false;
  }
  loadResources();
  // The computer as the configuration sets it (F2 always offers it), and the title's idle demo.
  GameStart* p_title = populateWorld();
  applyToTitle(computerSettingsFrom(game.getConfig()), *p_title);
  p_title->demo_enabled = true;
  s_p_title_lines = TitleLines::install(s_settings.record_file);
  if (s_p_title_lines != nullptr) {
    // The options screen writes the page's settings file, which the page keeps in the browser's
    // storage and puts back before the next start.
    s_p_title_lines->enableOptions(df::CONFIG_FILENAME, configDefaults());
    s_p_title_lines->on_saved = [](const std::string& path) {
      EM_ASM({ if (Module.pounceSettingsSaved) Module.pounceSettingsSaved(UTF8ToString($0)); }, path.c_str());
    };
  }
  ComputerKeys* p_keys = ComputerKeys::install();
  if (p_keys) p_keys->setDemoAfter(30000 / game.getFrameTime());
  // What start-up played belongs to no frame of a trace.
  s_parts.audio->clearRecord();
  game.setFrameListener(traceFrame);
  return true;
}

// Starts watching the recording at `path`; false (the page told why) when it cannot be.
bool startWatching(const std::string& path) {
  auto watching = std::make_unique<Watching>();
  const std::string refused = checkRecording(path, "the recording", "", watching->recording);
  if (!refused.empty()) {
    EM_ASM({ if (Module.pounceWatchRefused) Module.pounceWatchRefused(UTF8ToString($0)); }, refused.c_str());
    return false;
  }
  df::Config config = s_settings;
  applyRecordingSettings(watching->recording, config);
  df::FrontEnd front_end = df::makeWebFrontEnd(&s_parts);
  ReplayAudio* p_audio = ReplayAudio::wrap(front_end);
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, std::move(front_end), &reason) != 0) {
    game.shutDown();
    EM_ASM({ if (Module.pounceWatchRefused) Module.pounceWatchRefused(UTF8ToString($0)); }, reason.c_str());
    return false;
  }
  // The world is empty after start-up, so no id is in use: the replay numbers its objects from 0
  // as the played game did, even after an earlier session of this process, and its frames are
  // the played frames to the id.
  df::WorldManager::getInstance().restartIds();
  loadResources();
  seatTitle(watching->recording, *populateWorld());
  declareSavedTypes();
  watching->keys = std::make_unique<ReplayKeys>(watching->recording);
  df::InputManager::getInstance().setKeySource(watching->keys.get());
  watching->viewer = std::make_unique<ReplayViewer>(watching->recording, *watching->keys, p_audio);
  watching->viewer->on_frame = [](long frame, const std::vector<ReplaySound>& sounds) {
    s_parts.audio->clearRecord();  // what the page heard; the viewer notes what the game asked
    if (!s_tracing) return;
    std::vector<df::AudioAction> actions;
    actions.reserve(sounds.size());
    for (const ReplaySound& sound : sounds) actions.push_back({sound.frame, sound.music, sound.label, sound.action, sound.loop});
    sim::TraceWriter writer(s_trace);
    writer.writeFrame(frame, actions);
  };
  std::string error;
  if (!watching->viewer->start(error)) {
    df::InputManager::getInstance().setKeySource(nullptr);
    game.shutDown();
    EM_ASM({ if (Module.pounceWatchRefused) Module.pounceWatchRefused(UTF8ToString($0)); }, error.c_str());
    return false;
  }
  s_watching = std::move(watching);
  EM_ASM({ if (Module.pounceWatching) Module.pounceWatching(1); });
  return true;
}

void stopWatching() {
  s_watching->viewer.reset();
  df::InputManager::getInstance().setKeySource(nullptr);
  df::GameManager::getInstance().shutDown();
  s_watching.reset();
  EM_ASM({ if (Module.pounceWatching) Module.pounceWatching(0); });
}

// Starts the online session asked for; false (the page told why) when it cannot even try.
bool startOnline() {
  const OnlineAsk ask = s_online_asked;
  s_online_asked = OnlineAsk{};
  std::unique_ptr<WebRoomSession> online;
  std::string error;
  if (ask.watch) {
    auto watching = std::make_unique<WebWatchSession>(&s_parts, s_settings, ask.code);
    WebWatchSession* p_watch = watching.get();
    online = std::move(watching);
    if (s_tracing) online->trace = [](const std::string& line) { s_trace << line; };
    if (!p_watch->start(ask.url, error)) online.reset();
  } else {
    auto playing = std::make_unique<WebOnlineSession>(&s_parts, s_settings);
    WebOnlineSession* p_play = playing.get();
    online = std::move(playing);
    if (s_tracing) online->trace = [](const std::string& line) { s_trace << line; };
    if (!p_play->start(ask.url, ask.code, error)) online.reset();
  }
  if (!online) {
    EM_ASM({ if (Module.pounceOnlineEnded) Module.pounceOnlineEnded(3, UTF8ToString($0)); }, (error + "\n").c_str());
    return false;
  }
  // Connected: the page's own session gives way to the match (its trace lines not yet taken
  // with it: the trace is the online session's from its first frame).
  online->before_match = []() {
    if (s_watching) stopWatching();
    s_p_title_lines = nullptr;
    s_watch_asked.clear();
    if (df::GameManager::getInstance().isStarted()) df::GameManager::getInstance().shutDown();
    s_trace.str("");
  };
  s_online = std::move(online);
  return true;
}

// Asks for an online session (see pounce_web_online); empty, or why it cannot be.
const char* askOnline(const char* url, const char* code, bool watch) {
  const std::string wanted = code == nullptr ? "" : code;
  std::string normal;
  if ((watch || (!wanted.empty() && wanted != "new")) && !normalRoomCode(wanted, normal)) {
    s_taken = "'" + wanted + "' is not a room code (" + std::to_string(ROOM_CODE_LENGTH) + " letters and digits)";
    return s_taken.c_str();
  }
  const std::string address = url == nullptr ? "" : url;
  if (address.rfind("ws://", 0) != 0 && address.rfind("wss://", 0) != 0) {
    s_taken = "the server '" + address + "' is not a ws:// or wss:// address";
    return s_taken.c_str();
  }
  if (s_online) {
    s_taken = "already online";
    return s_taken.c_str();
  }
  s_online_asked.asked = true;
  s_online_asked.watch = watch;
  s_online_asked.url = address;
  s_online_asked.code = normal;
  // Before the page's first session (asked for by the page's address), main() starts it.
  if (df::GameManager::getInstance().isStarted() || s_watching) startOnline();
  return "";
}

void ended() {
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.pounceEnded) Module.pounceEnded(); });
}

void animationFrame() {
  df::GameManager& game = df::GameManager::getInstance();
  if (s_online) {
    // Waiting for the other player: the page's own session runs meanwhile (a replay's too);
    // ended there (F3), it waits on the empty screen.
    if (!s_online->matchStarted()) {
      if (s_watching) {
        s_watching->viewer->runDue();
      } else if (game.isStarted() && !game.getGameOver()) {
        game.runDue();
      }
    }
    if (s_online->step()) return;
    const bool took_engine = s_online->matchStarted();
    s_online->finish();
    s_online.reset();
    // Over before the match began (refused, unreachable): the page's own session goes on.
    if (!took_engine && (s_watching || game.isStarted())) return;
    // Back to the title, offline, a new session.
    if (s_watching) stopWatching();
    if (game.isStarted()) game.shutDown();
    s_p_title_lines = nullptr;
    if (!startGame()) emscripten_cancel_main_loop();
    return;
  }
  if (s_watching) {
    s_watching->viewer->runDue();
    if (s_watching->viewer->ending() == ReplayViewer::Ending::NONE) return;
    stopWatching();
    // The end or Esc: back to the title, a new session.
    if (!startGame()) emscripten_cancel_main_loop();
    return;
  }
  game.runDue();
  if (!game.getGameOver()) return;
  std::string watch = s_watch_asked;
  s_watch_asked.clear();
  if (watch.empty() && s_p_title_lines != nullptr) watch = s_p_title_lines->requested();
  s_p_title_lines = nullptr;
  game.shutDown();
  if (watch.empty()) {
    ended();
    return;
  }
  if (!startWatching(watch) && !startGame()) emscripten_cancel_main_loop();
}

}  // namespace

extern "C" {

// Starts (1) or stops (0) writing a trace line after every frame.
EMSCRIPTEN_KEEPALIVE void pounce_web_trace(int on) { s_tracing = on != 0; }

// The trace lines written since the last call.
EMSCRIPTEN_KEEPALIVE const char* pounce_web_take_trace() {
  s_taken = s_trace.str();
  s_trace.str("");
  return s_taken.c_str();
}

// The recording this session writes (a later session of the page writes a numbered one).
EMSCRIPTEN_KEEPALIVE const char* pounce_web_recording_path() {
  if (s_online && !s_online->recordingName().empty()) {
    s_taken = s_online->recordingName();  // the online session's confirmed keys
  } else {
    s_taken = df::KeyRecorder::getInstance().isOpen() ? df::KeyRecorder::getInstance().name() : RECORDING_PATH;
  }
  return s_taken.c_str();
}

// Watches the recording the page put at `path`: the session now on ends, then the replay
// starts; its end or Esc comes back to the title. Empty, or why the recording is refused.
EMSCRIPTEN_KEEPALIVE const char* pounce_web_watch(const char* path) {
  Recording recording;
  s_taken = checkRecording(path, "the recording", "", recording);
  if (!s_taken.empty()) return s_taken.c_str();
  if (s_watching) {
    stopWatching();
    if (!startWatching(path) && !startGame()) emscripten_cancel_main_loop();
    return "";
  }
  s_watch_asked = path;
  df::GameManager::getInstance().setGameOver(true);
  return "";
}

// Plays online through a room of the server at `url` (ws://HOST:PORT): a new room when `code`
// is empty or "new", else the room of that code. The session now on (a replay too) goes on
// until the other player is there; the online one comes back to the title when it ends.
// Empty, or why it cannot be.
EMSCRIPTEN_KEEPALIVE const char* pounce_web_online(const char* url, const char* code) {
  return askOnline(url, code, false);
}

// A step of the online session from the page's timer while the page is hidden, when the browser
// gives it no animation frames: the other player must go on hearing from this one (the match
// pauses, as leaving the page pauses it), or the link would be lost.
EMSCRIPTEN_KEEPALIVE void pounce_web_online_tick() {
  if (s_online) animationFrame();
}

// Watches the match of the room `code` on the server at `url`, as pounce_web_online plays.
EMSCRIPTEN_KEEPALIVE const char* pounce_web_watch_room(const char* url, const char* code) {
  return askOnline(url, code, true);
}

// The online session's line for the page, empty when offline.
EMSCRIPTEN_KEEPALIVE const char* pounce_web_online_status() {
  s_taken = s_online ? s_online->statusLine() : "";
  return s_taken.c_str();
}

EMSCRIPTEN_KEEPALIVE long pounce_web_frame() { return df::GameManager::getInstance().getStepCount(); }
}

int main() {
  // The settings the options screen saved in the browser's storage, if any, are the page's file.
  EM_ASM({ if (Module.pounceRestoreSettings) Module.pounceRestoreSettings(UTF8ToString($0)); }, df::CONFIG_FILENAME.c_str());
  s_settings = df::Config::fromFile(df::CONFIG_FILENAME, configDefaults());
  s_settings.frontend = "auto";
  s_settings.record_file = RECORDING_PATH;
  if (!startGame()) return 0;
  if (s_online_asked.asked) startOnline();
  emscripten_set_main_loop(animationFrame, 0, 0);
  return 0;
}
