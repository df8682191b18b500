// A match run to its end: the engine on the headless front end, the computer's keys put in
// front of the scripted ones, F1 pressed in the first frame, frames run until a GameOver appears.
#include "ComputerMatch.h"

#include <memory>

#include "cpu/ComputerKeys.h"
#include "cpu/ComputerPlayer.h"
#include "cpu/KeyMasher.h"
#include "df/Config.h"
#include "df/GameManager.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "flow/GameOver.h"
#include "flow/GameStart.h"
#include "flow/Points.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"

namespace sim {

namespace {

// Reads the scores and, once the game-over screen is up, the winner.
void readOutcome(MatchResult& result) {
  const df::ObjectList everything = df::WorldManager::getInstance().getAllObjects(true);
  for (df::ObjectListIterator it(&everything); !it.isDone(); it.next()) {
    df::Object* p_o = it.currentObject();
    if (p_o->getType() == "GameOver") result.winner = static_cast<GameOver*>(p_o)->winner;
    Points* p_points = dynamic_cast<Points*>(p_o);
    if (p_points && (p_points->player == 1 || p_points->player == 2)) {
      result.score[p_points->player] = p_points->getValue();
    }
  }
}

}  // namespace

MatchResult playComputerMatch(const MatchSetup& setup) {
  MatchResult result;
  df::Config config;
  config.has_random_seed = true;
  config.random_seed = setup.seed;
  df::GameManager& game = df::GameManager::getInstance();
  df::HeadlessParts parts{};
  if (game.startUp(config, df::makeHeadlessFrontEnd(&parts)) != 0) {
    game.shutDown();
    return result;
  }
  result.started = true;
  loadResources();
  GameStart* p_title = populateWorld();
  ComputerKeys* p_keys = ComputerKeys::install();
  for (int player = 1; player <= 2; ++player) {
    const MatchSide& side = setup.sides[player];
    p_title->seats[player].computer = side.who != Contestant::PERSON;
    p_title->seats[player].level = side.level;
  }
  p_keys->setMaker([&setup](int player, const Seat& seat, unsigned int seed) -> std::unique_ptr<Controller> {
    if (setup.sides[player].who == Contestant::MASHER) return std::make_unique<KeyMasher>(player, seed);
    return std::make_unique<ComputerPlayer>(player, seat.level, seed);
  });
  parts.keys->schedule(1, df::Keyboard::F1, df::KEY_PRESSED);
  parts.keys->schedule(2, df::Keyboard::F1, df::KEY_RELEASED);

  game.step();  // the frame of the F1 press
  const long first = game.getStepCount();
  while (result.winner == 0 && game.getStepCount() - first < setup.max_frames) {
    game.step();
    readOutcome(result);
  }
  result.frames = game.getStepCount() - first;
  for (int player = 1; player <= 2; ++player) {
    const ComputerPlayer* p_cpu = dynamic_cast<const ComputerPlayer*>(p_keys->controller(player));
    if (p_cpu) result.moves[player] = p_cpu->moves();
  }
  game.shutDown();
  return result;
}

}  // namespace sim
