// What the cat does when it touches things: lands on platforms, clings to walls,
// stomps the other cat for a point; and how it is stunned by and fires lasers.
#include <string>

#include "character/Laser.h"
#include "character/Character.h"
#include "character/PlayOnce.h"
#include "df/EventCollision.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"
#include "df/Sound.h"
#include "df/WorldManager.h"
#include "match/EventScore.h"

namespace {

// A stomp counts only from at least this many cells above the victim.
const float STOMP_HEIGHT = 6.0f;

// The types a cat's collisions look at, as strings made once: every collision compares them.
const std::string PLATFORM_TYPE = "Terrain_Platform";
const std::string WALL_TYPE = "Terrain_Wall";
const std::string CHARACTER_TYPE = "Character";

}  // namespace

void Character::handleCollision(const df::EventCollision* p_e) {
  df::Object* p_first = p_e->getObject1();
  df::Object* p_second = p_e->getObject2();
  df::LogManager& log = df::LogManager::getInstance();
  log.writeLog("COLLISION EVENT 1: %s", p_first->getType().c_str());
  log.writeLog("COLLISION EVENT 2: %s", p_second->getType().c_str());

  const bool mover = p_first == this;
  df::Object* p_other = mover ? p_second : p_first;
  const std::string& other_type = p_other->getType();

  // Any touch of terrain, from any side and in any state, counts as support.
  if (other_type == PLATFORM_TYPE || other_type == WALL_TYPE) {
    airborne = false;
    can_jump = true;
    if (other_type == PLATFORM_TYPE) {
      playOnce(pickSound(SOUND_MEOW));
      state = STANDING;
    } else {
      state = ON_WALL;
      const float wall_x = p_other->getPosition().getX();
      const float own_x = getPosition().getX();
      if (wall_x > own_x) wall_side = 1;
      if (wall_x < own_x) wall_side = 0;
    }
    return;
  }

  if (other_type != CHARACTER_TYPE || state != STOMPING) return;
  // The mover must come from at least STOMP_HEIGHT above the cat it moved into;
  // the victim is the other cat either way.
  const float own_y = getPosition().getY();
  const float other_y = p_other->getPosition().getY();
  const bool stomped =
      mover ? other_y - STOMP_HEIGHT >= own_y : own_y - STOMP_HEIGHT >= other_y;
  if (!stomped) return;

  df::WorldManager& world = df::WorldManager::getInstance();
  world.markForDelete(p_other);
  EventScore score(player);
  world.onEvent(&score);
}

void Character::hitByLaser() {
  // Both players share this one hit sound.
  playOnce(df::ResourceManager::getInstance().getSound("one_hit_1"));
  power = DISABLED;
  disabled_countdown = disabled_duration;
}

void Character::fireLaser(int direction) {
  playOnce(pickSound(SOUND_LASER));
  saved_state = state;
  state = FIRING;  // held still while the laser lasts; the laser restores saved_state
  if (direction == 0 || direction == 1) {
    Laser* p_laser =
        new Laser(this, getPosition(), df::Vector(direction == 0 ? -1.0f : 1.0f, 0));
    p_laser->setOwner(this);
  }
}
