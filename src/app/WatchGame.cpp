// Starts the engine for one replay, watches it and shuts the engine down again.
#include "app/WatchGame.h"

#include "df/InputManager.h"
#include "df/LogManager.h"
#include "df/WorldManager.h"
#include "df/platform/FrontEnd.h"
#include "flow/GameStart.h"
#include "app/PlayerNotes.h"
#include "app/Startup.h"
#include "flow/SavedTypes.h"
#include "replay/RecordingHeader.h"
#include "replay/ReplaySettings.h"

std::string checkRecording(const std::string& path, const std::string& name, const std::string& data_folder,
                           Recording& recording) {
  std::string error;
  if (!Recording::load(path, name, recording, error)) return error;
  const std::string refusal = recording.refusal(gameVersion(), dataDigestText(data_folder));
  if (!refusal.empty()) return name + ": cannot be watched: " + refusal;
  return std::string();
}

ReplayViewer::Ending watchGame(const std::string& path, const std::string& name, const df::Config& settings,
                               const std::string& data_folder, df::FrontEndOpener open, PlayerNotes& notes) {
  Recording recording;
  const std::string refused = checkRecording(path, name, data_folder, recording);
  if (!refused.empty()) {
    notes.add(refused);
    return ReplayViewer::Ending::NONE;
  }
  df::Config config = settings;
  applyRecordingSettings(recording, config);
  std::string error;
  df::FrontEnd front_end = open(config, error);
  if (!front_end.screen || !front_end.keys || !front_end.audio || !front_end.clock) {
    notes.add("cannot start: " + error);
    return ReplayViewer::Ending::NONE;
  }
  ReplayAudio* p_audio = ReplayAudio::wrap(front_end);
  df::GameManager& game = df::GameManager::getInstance();
  std::string reason;
  if (game.startUp(config, std::move(front_end), &reason) != 0) {
    game.shutDown();
    notes.add("cannot start: " + reason);
    return ReplayViewer::Ending::NONE;
  }
  if (game.getFrontEnd().screen->holdsTerminal()) notes.hold();
  df::LogManager::getInstance().setFlush(true);
  df::LogManager::getInstance().writeLog("Replay: watching '%s'", path.c_str());
  // The world is empty after start-up, so no id is in use: the replay numbers its objects from 0
  // as the played game did, even after an earlier session of this process, and its frames are
  // the played frames to the id.
  df::WorldManager::getInstance().restartIds();
  loadResources();
  GameStart* p_title = populateWorld();
  seatTitle(recording, *p_title);
  declareSavedTypes();
  ReplayKeys keys(recording);
  df::InputManager::getInstance().setKeySource(&keys);
  ReplayViewer::Ending ending = ReplayViewer::Ending::NONE;
  {
    ReplayViewer viewer(recording, keys, p_audio);
    if (viewer.start(error)) {
      ending = viewer.run();
    } else {
      notes.add(name + ": " + error);
    }
  }
  df::InputManager::getInstance().setKeySource(nullptr);
  game.shutDown();
  return ending;
}
