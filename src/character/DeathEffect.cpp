// The burst a knocked-out cat leaves where it was: plays its animation once, one frame
// per step, and its destructor puts the player's respawn marker in the world.
#include "character/DeathEffect.h"

#include "character/Respawn.h"
#include "df/FieldSink.h"
#include "df/EventStep.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "match/Players.h"

namespace {
// Steps an effect lasts when its sprite is missing.
const int MISSING_SPRITE_LIFETIME = 12;
}  // namespace

DeathEffect::DeathEffect(int player) : time_to_live(0), player(player) {
  df::LogManager& log = df::LogManager::getInstance();
  if (player == 1) log.writeLog("DeathEffect::DeathEffect(): ONE TYPE");
  if (player == 2) log.writeLog("DeathEffect::DeathEffect(): TWO TYPE");
  df::Sprite* p_sprite = playerSprite(player, "deatheffect");
  if (!p_sprite) log.writeLog("DeathEffect::DeathEffect(): Warning! Sprite '%s' not found", "deatheffect");
  setSprite(p_sprite, true);
  setType("DeathEffect");
  time_to_live = getSprite() ? getSprite()->getFrameCount() : MISSING_SPRITE_LIFETIME;
  setSolidness(df::SPECTRAL);
  registerInterest(df::STEP_EVENT);
}

DeathEffect::~DeathEffect() {
  // An effect made while the engine shuts down never joined the world; it leaves no marker.
  if (!isInWorld()) return;
  new Respawn(player);
}

int DeathEffect::eventHandler(const df::Event* p_e) {
  if (p_e->isType(df::STEP_EVENT)) {
    step();
    return 1;
  }
  return 0;
}

void DeathEffect::step() {
  time_to_live--;
  if (time_to_live <= 0) df::WorldManager::getInstance().markForDelete(this);
}

void DeathEffect::fields(df::FieldSink& sink) const {
  sink.number("time_to_live", time_to_live);
  sink.number("player", player);
}
