// The marker at a player's respawn point: plays its animation once, one frame per step,
// and its destructor brings the player's new cat into the world there.
#include "character/Respawn.h"

#include "character/Character.h"
#include "df/FieldSink.h"
#include "df/EventStep.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "match/Players.h"

namespace {
// Steps a marker lasts when its sprite is missing.
const int MISSING_SPRITE_LIFETIME = 15;
}  // namespace

Respawn::Respawn(int player) : time_to_live(0), player(player) {
  df::Sprite* p_sprite = playerSprite(player, "respawn");
  if (!p_sprite) {
    df::LogManager::getInstance().writeLog("Respawn::Respawn(): Warning! Sprite '%s' not found", "respawn");
  }
  setSprite(p_sprite, true);
  setType("Respawn");
  time_to_live = getSprite() ? getSprite()->getFrameCount() : MISSING_SPRITE_LIFETIME;
  setSolidness(df::SPECTRAL);
  registerInterest(df::STEP_EVENT);

  df::Vector point;
  if (respawnPoint(player, point)) setPosition(point);
}

Respawn::~Respawn() {
  // A marker made while the engine shuts down never joined the world; it brings no cat.
  if (!isInWorld()) return;
  Character* p_cat = new Character();
  p_cat->player = player;
  p_cat->setPosition(getPosition());
  if (player == 2) p_cat->faceLeft();
}

int Respawn::eventHandler(const df::Event* p_e) {
  if (p_e->isType(df::STEP_EVENT)) {
    step();
    return 1;
  }
  return 0;
}

void Respawn::step() {
  time_to_live--;
  if (time_to_live <= 0) df::WorldManager::getInstance().markForDelete(this);
}

void Respawn::fields(df::FieldSink& sink) const {
  sink.number("time_to_live", time_to_live);
  sink.number("player", player);
}
