// The pause keys act outside the world: they go through the input manager's key filter, so
// the cats never see them and, while paused, see no key at all until play resumes. Every
// step is a key press like any other, so a recording with pauses replays exactly.
#include "flow/PauseControl.h"

#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/Music.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"
#include "flow/MatchClearer.h"
#include "flow/PadScreens.h"
#include "flow/PauseBox.h"

namespace pause_control {

namespace {

GameStart* titleScreen() {
  df::ObjectList titles = df::WorldManager::getInstance().objectsOfType("GameStart");
  df::ObjectListIterator it(&titles);
  return it.isDone() ? nullptr : static_cast<GameStart*>(it.currentObject());
}

void removePauseBoxes() {
  df::WorldManager& world = df::WorldManager::getInstance();
  df::ObjectList boxes = world.objectsOfType("PauseBox");
  for (df::ObjectListIterator it(&boxes); !it.isDone(); it.next()) world.markForDelete(it.currentObject());
}

void pause() {
  new PauseBox();
  GameStart* p_title = titleScreen();
  if (p_title && p_title->bgm_music) p_title->bgm_music->pause();
  df::GameManager::getInstance().setPaused(true);
}

void resume() {
  removePauseBoxes();
  GameStart* p_title = titleScreen();
  if (p_title) p_title->playBgmMusic();  // on from where it was paused
  df::GameManager::getInstance().setPaused(false);
}

// As a finished match ends: everything of it gone, the title screen back with its music.
void endMatch() {
  removePauseBoxes();
  new MatchClearer();
  GameStart* p_title = titleScreen();
  if (p_title) {
    p_title->playTitleMusic();
    p_title->stopBgmMusic();
    p_title->setActive(true);
  }
  df::GameManager::getInstance().setPaused(false);
}

}  // namespace

void install() {
  df::InputManager::getInstance().setKeyFilter(onPress);
  pad_screens::install();
}

bool matchRunning() {
  GameStart* p_title = titleScreen();
  if (p_title == nullptr || p_title->isActive()) return false;
  return df::WorldManager::getInstance().objectsOfType("GameOver").isEmpty();
}

bool onPress(df::Keyboard::Key key) {
  if (df::GameManager::getInstance().isPaused()) {
    if (key == df::Keyboard::ESCAPE) {
      resume();
      return true;
    }
    if (key == df::Keyboard::RETURN) {
      endMatch();
      return true;
    }
    return false;  // held back until play resumes
  }
  if ((key == df::Keyboard::ESCAPE || key == df::Keyboard::FOCUSLOST) && matchRunning()) {
    pause();
    return true;
  }
  return false;
}

}  // namespace pause_control
