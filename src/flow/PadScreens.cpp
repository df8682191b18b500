// The gamepads' view of the game: the title while it is active, a pause while the game is
// paused, play otherwise (a match, the game-over screen, the demo).
#include "flow/PadScreens.h"

#include "df/GameManager.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"

namespace pad_screens {

df::PadContext current() {
  df::PadContext context;
  df::ObjectList titles = df::WorldManager::getInstance().objectsOfType("GameStart");
  df::ObjectListIterator it(&titles);
  const GameStart* p_title = it.isDone() ? nullptr : static_cast<const GameStart*>(it.currentObject());
  if (df::GameManager::getInstance().isPaused()) {
    context.screen = df::PadScreen::PAUSED;
  } else if (p_title && p_title->isActive()) {
    context.screen = df::PadScreen::TITLE;
  }
  if (p_title) {
    const Seat* seats = context.screen == df::PadScreen::TITLE ? p_title->seats : p_title->playing;
    if (seats[2].computer) {
      context.computer_player = 2;
    } else if (seats[1].computer) {
      context.computer_player = 1;
    }
  }
  return context;
}

void install() { df::PadRoster::getInstance().setContextQuery(current); }

}  // namespace pad_screens
