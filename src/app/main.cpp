// The entry point: reads the command line, works out where the game's files are, starts the
// engine, loads the catalogue, shows the title screen and runs the game loop until F3 or the
// window closes. Exit status 0 whatever the game does offline; 2 for a command line it refuses;
// online, the online runner's status (3 no connection, 4 the other player lost, 5 a desync). What
// the player must read (configuration warnings, why a start failed) goes to stderr, after the
// terminal is given back when the game plays in it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FrontEndTable.h"
#include "cpu/ComputerKeys.h"
#include "cpu/ComputerSettings.h"
#include "df/Config.h"
#include "df/FileCheck.h"
#include "df/GameManager.h"
#include "df/KeyRecorder.h"
#include "df/Locations.h"
#include "df/LogManager.h"
#include "df/StopRequest.h"
#include "app/CommandLine.h"
#include "flow/GameStart.h"
#include "app/PlayerNotes.h"
#include "app/Startup.h"
#include "net/OnlineOptions.h"
#include "replay/RecordingHeader.h"
#include "replay/TitleLines.h"
#include "app/WatchGame.h"
#ifdef POUNCE_ONLINE
#include "app/OnlineGame.h"
#include "app/RoomWatch.h"
#include "net/OnlineRunner.h"
#endif

namespace {

const int EXIT_BAD_COMMAND_LINE = 2;

int refuse(const std::string& message) {
  std::fprintf(stderr, "pounce: %s (see pounce --help)\n", message.c_str());
  return EXIT_BAD_COMMAND_LINE;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine options;
  std::string error;
  if (!CommandLine::parse(argc, argv, options, error)) return refuse(error);
  if (options.help) {
    std::fputs(CommandLine::usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", CommandLine::versionLine().c_str());
    return 0;
  }
  // The online options have the reader pounce-sim shares, which checks ports, delay and combination.
  OnlineOptions online;
  for (const auto& option : options.online) {
    if (!online.read(option.first, option.second, error)) return refuse(error);
  }
  if (!online.check(error)) return refuse(error);
#ifndef POUNCE_ONLINE
  if (online.active()) return refuse("online play is not in this build (it needs ENet)");
#endif

  df::Locations places;
  if (!df::Locations::resolve(df::Locations::Inputs::fromProcess(options.data_folder, options.config_file),
                              places, error)) {
    return refuse(error);
  }
  std::string config_problem;
  if (!options.config_file.empty() &&
      !df::checkReadableFile(places.config_file, df::MAX_CONFIG_FILE_BYTES, config_problem)) {
    return refuse("--config " + options.config_file + ": " + config_problem);
  }
  df::Locations::setCurrent(places);

  df::LogManager& log = df::LogManager::getInstance();
  df::GameManager& game = df::GameManager::getInstance();
  log.setFile(places.log_file, places.fallback_log_file);
  log.startUp();  // a log that cannot be written is said on stderr; the game goes on without it

  df::Config config = df::Config::fromFile(places.config_file, configDefaults());
  options.applyTo(config);
  config.record_file = places.recordingPath(config.record_file);
  int status = 0;
#ifdef POUNCE_ONLINE
  if (online.throughServer()) {
    // The server of a room: --server, else the settings' 'server'; there is no default one.
    if (online.server.empty()) online.server = config.server;
    std::string host;
    std::uint16_t port = 0;
    if (!online.roomServer(host, port, error)) return refuse(error);
  }
  if (online.watching()) {
    status = watchRoom(online, df::openFrontEnd, config);
    df::StopRequest::finish();
    return status;
  }
  if (online.active()) {
    // The settings' input delay, unless the command line gives one.
    if (std::none_of(options.online.begin(), options.online.end(),
                     [](const std::pair<std::string, std::string>& o) { return o.first == "--input-delay"; })) {
      online.input_delay = config.input_delay;
    }
    if (!config.record_file.empty()) {
      // An online match is played with the shared keys and grid: its recording says so.
      df::KeyRecorder::getInstance().setHeaderLines(onlineRecordingHeader(config, dataDigestText(places.data_folder)));
    }
    status = playOnline(online, df::openFrontEnd, config);
    df::StopRequest::finish();  // stopped by a signal: ends as it would have, its goodbye said
    // A guest whose host was lost plays on at the title, offline; its status still says so.
    if (online.hosting() || status != ONLINE_PEER_GONE) return status;
    std::printf("Pounce: the host was lost; the game goes on here, offline.\n");
    std::fflush(stdout);
  }
#endif

  PlayerNotes notes;
  game.setConfigDefaults(configDefaults());
  if (!options.replay_file.empty()) {
    std::error_code ignored;
    const std::string path = std::filesystem::absolute(options.replay_file, ignored).string();
    const bool refused =
        watchGame(path, options.replay_file, config, places.data_folder, df::openFrontEnd, notes) ==
            ReplayViewer::Ending::NONE;
    notes.release();
    return refused ? EXIT_BAD_COMMAND_LINE : 0;
  }
  // The title's R ends a session to watch a recording; watching it ends back at a new session.
  for (bool first_session = true;; first_session = false) {
    if (!config.record_file.empty()) {
      ComputerSettings seated = computerSettingsFrom(config);
      if (options.cpu) applyCpuOption(options.cpu_level, seated, error);
      Seat seats[3];
      if (seated.player == 1 || seated.player == 2) seats[seated.player] = Seat{true, seated.level};
      df::KeyRecorder::getInstance().setHeaderLines(
          recordingHeader(config, dataDigestText(places.data_folder), seats, seated.level));
    }
    if (game.startUp(config, df::openFrontEnd) != 0) {
      // The engine has said why on stderr; the settings' warnings may explain it.
      notes.addAll(config.warnings);
      log.writeLog("Error starting game manager!");
      game.shutDown();
      return 0;
    }
    if (game.getFrontEnd().screen->holdsTerminal()) notes.hold();
    if (first_session) notes.addAll(game.getConfig().warnings);
    log.setFlush(true);

    ComputerSettings computer = computerSettingsFrom(game.getConfig());
    // The level was checked with the command line.
    if (options.cpu) applyCpuOption(options.cpu_level, computer, error);

    loadResources();
    if (noSpriteLoaded()) {
      std::string folder = places.data_folder;
      if (!places.data_found) {
        folder = places.searched;
      } else if (folder.empty()) {
        std::error_code ignored;
        folder = std::filesystem::current_path(ignored).string();
      }
      log.writeLog("main(): Error! No game data (sprites/ and sounds/) in %s", folder.c_str());
      notes.add(noDataReason(folder));
      game.shutDown();
      notes.release();
      return 0;
    }
    GameStart* p_title = populateWorld();
    applyToTitle(computer, *p_title);
    p_title->demo_enabled = true;
    // Inside the computer's keys, so only a person's R asks for a replay.
    TitleLines* p_replay = TitleLines::install(game.getConfig().record_file);
    if (p_replay) p_replay->enableOptions(places.config_file, configDefaults());
    if (p_replay && !game.getConfig().warnings.empty()) {
      const size_t count = game.getConfig().warnings.size();
      p_replay->setWarning(game.getConfig().warnings.front() +
                           (count > 1 ? " (and " + std::to_string(count - 1) + " more in the log)" : ""));
    }
    ComputerKeys* p_keys = ComputerKeys::install();
    if (p_keys) p_keys->setDemoAfter(30000 / game.getFrameTime());
    game.run();
    const std::string watch = p_replay ? p_replay->requested() : std::string();
    game.shutDown();
    const std::string& lost = df::KeyRecorder::getInstance().failure();
    if (!lost.empty()) notes.add("the key recording stopped: writing " + lost);
    if (watch.empty()) break;
    if (watchGame(watch, watch, config, places.data_folder, df::openFrontEnd, notes) ==
        ReplayViewer::Ending::CLOSED) {
      break;
    }
  }
  notes.release();
  return status;
}
