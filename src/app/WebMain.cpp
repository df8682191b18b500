// The entry point of the browser build: starts the engine on the page's front end, loads the
// catalogue from the bundled data, and lets the page drive frames from requestAnimationFrame.
// The page can ask for a trace of every frame (as the match runner writes) and the recording.
#include <emscripten.h>

#include <sstream>
#include <string>

#include "trace/TraceWriter.h"
#include "cpu/ComputerKeys.h"
#include "cpu/ComputerSettings.h"
#include "df/Config.h"
#include "df/GameManager.h"
#include "df/LogManager.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"
#include "app/Startup.h"
#include "web/WebFrontEnd.h"

namespace {

// The keys of the session, in the match runner's input format; the page offers it for download.
const char* const RECORDING_PATH = "/pounce-recording.txt";

df::WebParts s_parts{};
bool s_tracing = false;
std::ostringstream s_trace;
std::string s_taken;

void traceFrame(long frame) {
  if (s_tracing) {
    sim::TraceWriter writer(s_trace);
    writer.writeFrame(frame, s_parts.audio->record().actions());
  }
  s_parts.audio->clearRecord();
}

void animationFrame() {
  df::GameManager& game = df::GameManager::getInstance();
  game.runDue();
  if (!game.getGameOver()) return;
  emscripten_cancel_main_loop();
  game.shutDown();
  EM_ASM({ if (Module.pounceEnded) Module.pounceEnded(); });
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

EMSCRIPTEN_KEEPALIVE const char* pounce_web_recording_path() { return RECORDING_PATH; }

EMSCRIPTEN_KEEPALIVE long pounce_web_frame() { return df::GameManager::getInstance().getStepCount(); }
}

int main() {
  df::Config config = df::Config::fromFile(df::CONFIG_FILENAME, configDefaults());
  config.frontend = "auto";
  config.record_file = RECORDING_PATH;
  df::LogManager& log = df::LogManager::getInstance();
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, df::makeWebFrontEnd(&s_parts), &reason) != 0) {
    log.writeLog("Error starting game manager!");
    game.shutDown();
    EM_ASM({ if (Module.pounceFailed) Module.pounceFailed(UTF8ToString($0)); }, reason.c_str());
    return 0;
  }
  loadResources();
  // The computer as the configuration sets it (F2 always offers it), and the title's idle demo.
  GameStart* p_title = populateWorld();
  applyToTitle(computerSettingsFrom(game.getConfig()), *p_title);
  p_title->demo_enabled = true;
  ComputerKeys* p_keys = ComputerKeys::install();
  if (p_keys) p_keys->setDemoAfter(30000 / game.getFrameTime());
  // What start-up played belongs to no frame of a trace.
  s_parts.audio->clearRecord();
  game.setFrameListener(traceFrame);
  emscripten_set_main_loop(animationFrame, 0, 0);
  return 0;
}
