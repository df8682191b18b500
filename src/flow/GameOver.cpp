// The game-over screen: shows the winner's picture, clears the arena and the loser, freezes
// the winner and brings the title music back; when it runs out it clears the match away.
#include "flow/GameOver.h"

#include "character/Character.h"
#include "df/FieldSink.h"
#include "df/EventStep.h"
#include "df/LogManager.h"
#include "df/ObjectListIterator.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"
#include "match/Players.h"

namespace {
// Steps on screen when the winner's picture is missing: as long as a 4-frame picture.
const int MISSING_PICTURE_LIFETIME = 200;
const int STEPS_PER_FRAME = 50;
}  // namespace

GameOver::GameOver(int winner) : time_to_live(MISSING_PICTURE_LIFETIME), winner(winner) {
  df::LogManager& log = df::LogManager::getInstance();
  log.writeLog("GameOver::GameOver(): your jame's over");
  df::Sprite* p_sprite = nullptr;
  p_sprite = playerSprite(winner, "gameover");
  if (p_sprite) {
    setSprite(p_sprite, true);
    setSpriteSlowdown(3);
    setTransparency(' ');
    time_to_live = p_sprite->getFrameCount() * STEPS_PER_FRAME;
  } else {
    log.writeLog("GameOver::GameOver(): Warning! Sprite '%s' not found", "gameover");
  }
  setType("GameOver");
  registerInterest(df::STEP_EVENT);
  setLocation(df::CENTER_CENTER);

  df::WorldManager& world = df::WorldManager::getInstance();
  float width = world.getBoundary().getHorizontal();
  df::ObjectList everything = world.getAllObjects(true);
  for (df::ObjectListIterator it(&everything); !it.isDone(); it.next()) {
    df::Object* p_o = it.currentObject();
    std::string type = p_o->getType();
    if (type == "Terrain_Platform" || type == "Terrain_Wall") world.markForDelete(p_o);
    if (type == "Character") {
      Character* p_cat = static_cast<Character*>(p_o);
      p_cat->freeze();  // no death effect, no respawn when it goes
      p_cat->setPosition(df::Vector(width / 2, 5));
      if (p_cat->getPlayer() != winner) world.markForDelete(p_cat);
    }
    if (type == "GameStart") {
      GameStart* p_title = static_cast<GameStart*>(p_o);
      p_title->playTitleMusic();
      p_title->stopBgmMusic();
    }
  }
}

GameOver::~GameOver() {
  // A screen that is not in the world (made during shut-down, or a saved copy) clears nothing.
  if (!isInWorld()) return;
  df::WorldManager& world = df::WorldManager::getInstance();
  df::ObjectList everything = world.getAllObjects(true);
  for (df::ObjectListIterator it(&everything); !it.isDone(); it.next()) {
    df::Object* p_o = it.currentObject();
    std::string type = p_o->getType();
    if (type != "GameStart" && type != "GameOver") world.markForDelete(p_o);
    if (type == "GameStart") p_o->setActive(true);
  }
}

// Only the picture: the view object's label and value are never shown.
int GameOver::draw() { return df::Object::draw(); }  // NOLINT(bugprone-parent-virtual-call)

int GameOver::eventHandler(const df::Event* p_e) {
  if (p_e->isType(df::STEP_EVENT)) {
    step();
    return 1;
  }
  return 0;
}

void GameOver::step() {
  time_to_live--;
  if (time_to_live <= 0) df::WorldManager::getInstance().markForDelete(this);
}

void GameOver::fields(df::FieldSink& sink) const {
  sink.number("time_to_live", time_to_live);
  sink.number("winner", winner);
  df::FieldSink::Hidden hidden(sink);
  ViewObject::fields(sink);
}
