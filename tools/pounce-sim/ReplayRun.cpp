// Starts the headless engine with the recording's settings, then one viewer tick per tick of
// the run: the watcher's keys of that tick first, then the tick.
#include "ReplayRun.h"

#include <iostream>

#include "trace/TraceWriter.h"
#include "df/CellGrid.h"
#include "df/DisplayManager.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/LogManager.h"
#include "flow/GameStart.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"
#include "flow/SavedTypes.h"
#include "replay/ReplayAudio.h"
#include "replay/ReplayKeys.h"
#include "replay/ReplaySettings.h"
#include "replay/ReplayViewer.h"

namespace sim {

namespace {

// Indexed by the numeric value of ReplayViewer::Ending when the closing log line is written, so
// these texts must keep the enum's order and cover each of its values.
const char* const ENDINGS[] = {"not ended", "the end of the recording", "Esc", "the window closed"};

}  // namespace

int runReplay(const SimOptions& options, const df::Config& settings, const Recording& recording,
              const std::vector<InputEvent>& controls, std::ostream* p_trace) {
  // A copy, because the caller's settings are const and the recording's settings must be in place
  // before the engine starts.
  df::Config config = settings;
  applyRecordingSettings(recording, config);
  df::HeadlessParts parts{};
  df::FrontEnd front_end = df::makeHeadlessFrontEnd(&parts);
  // Taken before startUp(), which is given the front end by move; the viewer needs this pointer
  // afterwards.
  ReplayAudio* p_audio = ReplayAudio::wrap(front_end);
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, std::move(front_end), &reason) != 0) {
    game.shutDown();
    std::cerr << "pounce-sim: the engine did not start: " << reason << '\n';
    return 1;
  }
  loadResources();
  GameStart* p_title = populateWorld();
  seatTitle(recording, *p_title);
  declareSavedTypes();
  ReplayKeys keys(recording);
  df::InputManager::getInstance().setKeySource(&keys);
  int status = 0;
  {
    // The inner block ends the viewer and the trace writer while the engine is still up and the
    // keys are still installed.
    ReplayViewer viewer(recording, keys, p_audio);
    // The writer needs some stream, so std::cout stands in when no trace was asked for; the
    // callback then returns before writing to it.
    TraceWriter trace(p_trace != nullptr ? *p_trace : std::cout);
    viewer.on_frame = [&](long frame, const std::vector<ReplaySound>& sounds) {
      if (p_trace == nullptr) return;
      std::vector<df::AudioAction> actions;
      actions.reserve(sounds.size());
      for (const ReplaySound& s : sounds) actions.push_back({s.frame, s.music, s.label, s.action, s.loop});
      trace.writeFrame(frame, actions);
    };
    std::string error;
    if (!viewer.start(error)) {
      std::cerr << "pounce-sim: " << error << '\n';
      status = 1;
    }
    size_t next = 0;
    long tick = 0;
    for (; status == 0 && tick < options.frames && viewer.ending() == ReplayViewer::Ending::NONE;) {
      ++tick;
      // Takes the events due by this tick, relying on their being sorted by frame. With events at
      // 0, 1, 1 and 3, tick 1 skips the first, handles the next two and leaves the last for tick
      // 3.
      for (; next < controls.size() && controls[next].frame <= tick; ++next) {
        if (controls[next].frame < tick) continue;
        // Releases are consumed without reaching the viewer.
        if (controls[next].action == df::KEY_PRESSED) viewer.press(controls[next].key);
      }
      viewer.tick();
      // Screens are chosen by tick, not by the recording's frame, so the heading gives both.
      if (options.screens.count(tick) != 0) {
        const df::CellGrid& grid = df::DisplayManager::getInstance().getShownGrid();
        std::cout << "--- tick " << tick << ", frame " << viewer.frame() << " ---\n";
        for (int y = 0; y < grid.getHeight(); ++y) std::cout << grid.rowText(y) << '\n';
      }
    }
    df::LogManager::getInstance().writeLog("Replay: %ld ticks, at frame %ld of %ld, ended by %s, %zu saved states",
                                           tick, viewer.frame(), viewer.lastFrame(),
                                           ENDINGS[static_cast<int>(viewer.ending())], viewer.savedStates());
  }
  // `keys` is a local of this function, so the input manager must let go of it before it is
  // destroyed.
  df::InputManager::getInstance().setKeySource(nullptr);
  game.shutDown();
  return status;
}

}  // namespace sim
