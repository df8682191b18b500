// Matches with the computer at a cat: against a person (F2, or F1 when a seat is set to the
// computer), and the demo, the computer against itself, which a key ends at once.
#include <string>

#include "character/Character.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "flow/DemoBanner.h"
#include "flow/GameStart.h"
#include "flow/Points.h"

namespace {

// "Player 2 (hard): " beside the computer's score.
void labelComputerScores(const Seat playing[3]) {
  const df::ObjectList displays = df::WorldManager::getInstance().objectsOfType("ViewObject");
  for (df::ObjectListIterator it(&displays); !it.isDone(); it.next()) {
    Points* p_points = dynamic_cast<Points*>(it.currentObject());
    if (p_points == nullptr || (p_points->player != 1 && p_points->player != 2)) continue;
    const Seat& seat = playing[p_points->player];
    if (!seat.computer) continue;
    p_points->setViewString("Player " + std::to_string(p_points->player) + " (" + cpuLevelName(seat.level) +
                            "): ");
  }
}

}  // namespace

void GameStart::startWith(const Seat& one, const Seat& two) {
  playing[1] = one;
  playing[2] = two;
  start();
  if (one.computer || two.computer) labelComputerScores(playing);
}

void GameStart::startAgainstComputer() {
  if (seats[1].computer || seats[2].computer) {
    startWith(seats[1], seats[2]);
    return;
  }
  Seat computer;
  computer.computer = true;
  computer.level = cpu_level;
  startWith(Seat(), computer);
}

void GameStart::startDemo() {
  Seat computer;
  computer.computer = true;
  computer.level = CpuLevel::NORMAL;
  demo_running = true;
  startWith(computer, computer);
  new DemoBanner();
}

bool GameStart::clearMatch() {
  df::WorldManager& world = df::WorldManager::getInstance();
  bool left_over = false;
  const df::ObjectList everything = world.getAllObjects(true);
  for (df::ObjectListIterator it(&everything); !it.isDone(); it.next()) {
    df::Object* p_o = it.currentObject();
    if (p_o == this) continue;
    left_over = true;
    // A frozen cat leaves no death effect; an effect or marker may still leave its successor,
    // which the next call clears.
    if (p_o->getType() == "Character") static_cast<Character*>(p_o)->freeze();
    world.markForDelete(p_o);
  }
  if (left_over) return false;
  demo_running = false;
  playing[1] = Seat();
  playing[2] = Seat();
  if (!isActive()) {
    setActive(true);
    playTitleMusic();
    stopBgmMusic();
  }
  return true;
}
