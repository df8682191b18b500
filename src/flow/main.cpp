// The entry point: starts the engine, loads the catalogue, shows the title screen and runs the
// game loop until F3 or the window closes. The exit status is 0 whatever happens.
#include "FrontEndTable.h"
#include "df/GameManager.h"
#include "df/LogManager.h"
#include "flow/Startup.h"

int main(int, char**) {
  df::LogManager& log = df::LogManager::getInstance();
  df::GameManager& game = df::GameManager::getInstance();
  game.setConfigDefaults(configDefaults());
  if (game.startUp(df::openFrontEnd) != 0) {
    log.writeLog("Error starting game manager!");
    game.shutDown();
    return 0;
  }
  log.setFlush(true);
  loadResources();
  populateWorld();
  game.run();
  game.shutDown();
  return 0;
}
