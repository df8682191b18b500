// The entry point: starts the engine, loads the catalogue, shows the title screen and runs the
// game loop until F3 or the window closes. The exit status is 0 whatever happens.
#include <iostream>
#include <string>

#include "cpu/ComputerKeys.h"
#include "cpu/ComputerSettings.h"
#include "df/Config.h"
#include "FrontEndTable.h"
#include "df/GameManager.h"
#include "df/LogManager.h"
#include "flow/GameStart.h"
#include "flow/Startup.h"

int main(int argc, char** argv) {
  bool cpu_option = false;
  std::string cpu_level;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "--cpu") continue;
    cpu_option = true;
    if (i + 1 < argc && argv[i + 1][0] != '-') cpu_level = argv[++i];
  }

  df::LogManager& log = df::LogManager::getInstance();
  df::GameManager& game = df::GameManager::getInstance();
  game.setConfigDefaults(configDefaults());
  if (game.startUp(df::openFrontEnd) != 0) {
    log.writeLog("Error starting game manager!");
    game.shutDown();
    return 0;
  }
  log.setFlush(true);

  ComputerSettings computer = computerSettingsFrom(game.getConfig());
  std::string error;
  if (cpu_option && !applyCpuOption(cpu_level, computer, error)) {
    log.writeLog("main(): Warning! %s", error.c_str());
    std::cerr << "pounce: " << error << '\n';
  }

  loadResources();
  GameStart* p_title = populateWorld();
  applyToTitle(computer, *p_title);
  p_title->demo_enabled = true;
  ComputerKeys* p_keys = ComputerKeys::install();
  if (p_keys) p_keys->setDemoAfter(30000 / game.getFrameTime());
  game.run();
  game.shutDown();
  return 0;
}
