// A laser shot beside its owner: lives twice its sprite's frame count in steps, stuns every
// other cat it touches, and at its end gives its owner back the state it had before firing.
#include "character/Laser.h"

#include <string>

#include "character/Character.h"
#include "df/FieldSink.h"
#include "df/EventCollision.h"
#include "df/EventStep.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "match/Players.h"

namespace {
// Steps a laser lasts when its sprite is missing: as long as an 8-frame sprite.
const int MISSING_SPRITE_LIFETIME = 16;
}  // namespace

Laser::Laser(Character* p_owner, df::Vector position, df::Vector direction)
    : x_offset(0), y_offset(0), time_to_live(0), owner(nullptr), owner_id(-1) {
  df::LogManager& log = df::LogManager::getInstance();
  int player = p_owner ? p_owner->getPlayer() : 0;
  df::Sprite* p_sprite = playerSprite(player, "laser");
  if (!p_sprite) {
    log.writeLog("Bullet::Bullet(): Warning! Sprite '%s' not found", "laser");
  } else {
    setSprite(p_sprite, true);
    setSpriteSlowdown(2);
    setTransparency(' ');
    setCentered(true);
  }
  setType("Laser");
  log.writeLog("Laser::laser(): Laser created!");
  setSolidness(df::SOFT);  // reports touches, never blocks a cat
  if (direction.getX() > 0) x_offset = 21;
  if (direction.getX() < 0) x_offset = -21;
  y_offset = -1;
  setPosition(df::Vector(position.getX() + x_offset, position.getY() + y_offset));
  // A tiny drift, so the engine moves the laser every step and reports what it overlaps.
  setVelocity(df::Vector(0.0001f, 0));
  time_to_live = getSprite() ? 2 * getSprite()->getFrameCount() : MISSING_SPRITE_LIFETIME;
  registerInterest(df::STEP_EVENT);
  registerInterest(df::COLLISION_EVENT);  // refused by the engine, which delivers them anyway
  setOwner(p_owner);
}

Laser::~Laser() {}

void Laser::setOwner(Character* p_owner) {
  owner = p_owner;
  owner_id = p_owner ? p_owner->getId() : -1;
}

Character* Laser::getOwner() const {
  if (!owner) return nullptr;
  // Ids are never reused, so an owner deleted meanwhile is not found, even if a new
  // cat now lives at its old address.
  df::Object* p_found = df::WorldManager::getInstance().objectWithId(owner_id);
  return p_found ? static_cast<Character*>(p_found) : nullptr;
}

int Laser::eventHandler(const df::Event* p_e) {
  if (p_e->isType(df::STEP_EVENT)) {
    step();
    return 1;
  }
  if (p_e->isType(df::COLLISION_EVENT)) {
    handleCollision(static_cast<const df::EventCollision*>(p_e));
    return 1;
  }
  return 0;
}

void Laser::step() {
  time_to_live--;
  if (time_to_live > 0) return;
  Character* p_owner = getOwner();
  if (p_owner) p_owner->state = p_owner->saved_state;
  df::WorldManager::getInstance().markForDelete(this);
}

void Laser::handleCollision(const df::EventCollision* p_e) {
  static const std::string CHARACTER_TYPE = "Character";  // made once: compared on every hit
  df::LogManager& log = df::LogManager::getInstance();
  df::Object* p_mover = p_e->getObject1();
  if (p_mover->getType() == CHARACTER_TYPE) {
    log.writeLog("LASER COLLISION EVENT~!!!");
    if (p_mover->getId() != owner_id) static_cast<Character*>(p_mover)->hitByLaser();
  }
  df::Object* p_still = p_e->getObject2();
  if (p_still->getType() == CHARACTER_TYPE) {
    log.writeLog("LASER COLLISION EVENT~!!!");
    log.writeLog("LASER COLLISION EVENT~!!!");
    if (p_still->getId() != owner_id) static_cast<Character*>(p_still)->hitByLaser();
  }
}

void Laser::fields(df::FieldSink& sink) const {
  sink.real("x_offset", x_offset);
  sink.real("y_offset", y_offset);
  sink.number("time_to_live", time_to_live);
  if (const Character* p_owner = getOwner()) {
    sink.number("owner", p_owner->getId());
  } else {
    sink.none("owner");
  }
  df::FieldSink::Hidden hidden(sink);
  sink.number("owner_id", owner_id);
  sink.flag("had_owner", owner != nullptr);
}
