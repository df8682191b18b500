// The entry point: starts the engine, loads the catalogue, shows the title screen and runs the
// game loop until F3 or the window closes. The exit status is 0 whatever happens. What the
// player must read (configuration warnings, why a start failed) goes to stderr, after the
// terminal is given back when the game plays in it.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "FrontEndTable.h"
#include "cpu/ComputerKeys.h"
#include "cpu/ComputerSettings.h"
#include "df/Config.h"
#include "df/GameManager.h"
#include "df/LogManager.h"
#include "flow/GameStart.h"
#include "flow/PlayerNotes.h"
#include "flow/Startup.h"
#ifdef POUNCE_ONLINE
#include "net/OnlineGame.h"
#endif

int main(int argc, char** argv) {
#ifdef POUNCE_ONLINE
  OnlineRequest online;
  std::string online_error;
  if (!parseOnlineArgs(argc, argv, online, online_error)) {
    std::cerr << "pounce: " << online_error << '\n';
    return 0;
  }
  if (online.active()) return playOnline(online, df::openFrontEnd);
#endif
  bool cpu_option = false;
  std::string cpu_level;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--cpu") continue;
    cpu_option = true;
    if (i + 1 < argc && argv[i + 1][0] != '-') cpu_level = argv[++i];
  }

  df::LogManager& log = df::LogManager::getInstance();
  df::GameManager& game = df::GameManager::getInstance();
  PlayerNotes notes;
  game.setConfigDefaults(configDefaults());
  if (game.startUp(df::openFrontEnd) != 0) {
    // The engine has said why on stderr; the settings' warnings may explain it.
    notes.addAll(df::Config::fromFile(df::CONFIG_FILENAME, configDefaults()).warnings);
    log.writeLog("Error starting game manager!");
    game.shutDown();
    return 0;
  }
  if (game.getFrontEnd().screen->holdsTerminal()) notes.hold();
  notes.addAll(game.getConfig().warnings);
  log.setFlush(true);

  ComputerSettings computer = computerSettingsFrom(game.getConfig());
  std::string error;
  if (cpu_option && !applyCpuOption(cpu_level, computer, error)) {
    log.writeLog("main(): Warning! %s", error.c_str());
    notes.add(error);
  }

  loadResources();
  if (noSpriteLoaded()) {
    std::error_code ignored;
    std::string folder = std::filesystem::current_path(ignored).string();
    log.writeLog("main(): Error! No game data (sprites/ and sounds/) in %s", folder.c_str());
    notes.add(noDataReason(folder));
    game.shutDown();
    notes.release();
    return 0;
  }
  GameStart* p_title = populateWorld();
  applyToTitle(computer, *p_title);
  p_title->demo_enabled = true;
  ComputerKeys* p_keys = ComputerKeys::install();
  if (p_keys) p_keys->setDemoAfter(30000 / game.getFrameTime());
  game.run();
  game.shutDown();
  notes.release();
  return 0;
}
