// The cat's controls and movement: event dispatch, each player's key map, and the
// per-step timers and velocity rules that move it through its states.
#include <string>

#include "character/Character.h"
#include "character/PlayOnce.h"
#include "character/PlayerKeys.h"
#include "df/EventCollision.h"
#include "df/EventKeyboard.h"
#include "df/EventOut.h"
#include "df/EventStep.h"
#include "df/Keyboard.h"
#include "df/LogManager.h"
#include "df/Sound.h"
#include "df/WorldManager.h"

namespace {
using df::Keyboard::Key;
}  // namespace

// Returns 1 for an event it used and 0 for the rest. A cat that leaves the world is marked for
// deletion, and its destructor then leaves the death effect that leads to a respawn, unless
// freeze() has turned that off.
int Character::eventHandler(const df::Event* p_e) {
  if (p_e->isType(df::KEYBOARD_EVENT)) {
    handleKeyboard(static_cast<const df::EventKeyboard*>(p_e));
    return 1;
  }
  if (p_e->isType(df::STEP_EVENT)) {
    handleStep();
    return 1;
  }
  if (p_e->isType(df::COLLISION_EVENT)) {
    df::LogManager::getInstance().writeLog("COLLISION EVENT~!!!");
    handleCollision(static_cast<const df::EventCollision*>(p_e));
    return 1;
  }
  if (p_e->isType(df::OUT_EVENT)) {
    df::WorldManager::getInstance().markForDelete(this);
    return 1;
  }
  return 0;
}

void Character::handleKeyboard(const df::EventKeyboard* p_e) {
  const Key key = p_e->getKey();
  const df::EventKeyboardAction action = p_e->getKeyboardAction();
  const bool pressed = action == df::KEY_PRESSED;

  // Tested before the key map, so F3 removes a cat whichever player it belongs to.
  if (key == df::Keyboard::F3) {
    if (pressed) df::WorldManager::getInstance().markForDelete(this);
    return;
  }

  PlayerKeys keys;
  if (!keysInForce(player, keys)) return;

  if (key == keys.left || key == keys.right) {
    const bool left = key == keys.left;
    // Letting go of a wall: only the key pointing away from it, placed clear of the block.
    const bool away_from_wall = left ? wall_side == 1 : wall_side != 1;
    if (pressed && state == ON_WALL && away_from_wall) {
      const df::Vector pos = getPosition();
      // Two cells away from the block. DROPPING then makes the left and right keys do nothing
      // until another state replaces it, so the cat falls straight down.
      setPosition(df::Vector(pos.getX() + (left ? -2.0f : 2.0f), pos.getY()));
      state = DROPPING;
      return;
    }
    if (state == ON_WALL || state == DROPPING) return;
    if (action == df::KEY_DOWN) {
      run(df::Vector(left ? -run_speed : run_speed, 0));
    } else if (action == df::KEY_RELEASED) {
      run(df::Vector(0, 0));
    }
    return;
  }

  if (!pressed) return;
  if (key == keys.jump) {
    if (state != ON_WALL) jump();
  } else if (key == keys.stomp) {
    if (state != ON_WALL) stomp();
  } else if (key == keys.dash_left) {
    dash(df::Vector(-1, 0));
  } else if (key == keys.dash_right) {
    dash(df::Vector(1, 0));
  } else if (key == keys.charge || key == keys.charge_alt) {
    startCharge();
  }
}

// Facing follows the key even while stomping or firing, when the velocity is left alone. In the
// air only a FALLING cat can be steered, keeping its vertical speed; a rising one cannot.
void Character::run(df::Vector velocity) {
  const float x = velocity.getX();
  if (x > 0) facing = 1;
  if (x < 0) facing = 0;
  if (state == STOMPING || state == FIRING) return;
  if (state == FALLING && airborne) {
    setVelocity(df::Vector(x, getVelocity().getY()));
  }
  if (!airborne) {
    setVelocity(df::Vector(x, 0));
    running = x != 0 ? 1 : 0;
  }
}

void Character::jump() {
  if (power == DISABLED || state == FIRING || !can_jump || state == STOMPING) return;
  if (!airborne) {
    playOnce(pickSound(SOUND_MEOW));
    playOnce(pickSound(SOUND_JUMP));
    airborne = true;
    state = JUMPING;
    can_jump = false;
  }
  jump_countdown = jump_duration;
}

// Only from the air. The dive drops any sideways speed, and handleCollision() scores only while
// the state is still STOMPING.
void Character::stomp() {
  if (!airborne || power == DISABLED) return;
  playOnce(pickSound(SOUND_STOMP));
  state = STOMPING;
  setVelocity(df::Vector(0, stomp_speed));
}

void Character::dash(df::Vector direction) {
  if (power == DISABLED) return;
  const float dx = direction.getX();
  // A dash into the wall being clung to is refused.
  if (state == ON_WALL && ((dx > 0 && wall_side == 1) || (dx < 0 && wall_side == 0))) return;
  playOnce(pickSound(SOUND_MEOW));
  playOnce(pickSound(SOUND_DASH));
  float vertical = 0;
  int extra = 0;
  if (state == ON_WALL) {  // a wall jump: up and away, one step longer
    vertical = -2.0f;
    extra = 1;
    // Without this, handleStep() would zero the upward speed, as it does for a dashing cat that is
    // not airborne.
    airborne = true;
  }
  saved_state = state;
  state = DASHING;
  setVelocity(df::Vector(dx * dash_speed, vertical));
  dash_countdown = dash_duration + extra;
}

void Character::startCharge() {
  if (power != READY) return;
  playOnce(pickSound(SOUND_CHARGE));
  power = CHARGING;
  charge_countdown = charge_duration;
  run_speed = charge_run_speed;
}

// The timers run first and may change the state; the velocity rules below then act on the result.
// Each timer ends when it drops below zero, so a jump_duration of 10 gives ten rising steps and
// the eleventh turns to FALLING.
void Character::handleStep() {
  updateSprite();

  if (power == CHARGING) {
    charge_countdown--;
    if (charge_countdown < 0) {
      charge_countdown = 0;
      run_speed = base_run_speed;
      // Sets the state to FIRING, so the rules below stop the cat in this same step. A jump cut
      // short keeps its countdown, which resumes once the laser restores JUMPING.
      fireLaser(facing);
      power = READY;
    }
  }
  if (state == DASHING) {
    dash_countdown--;
    if (dash_countdown < 0) {
      dash_countdown = 0;
      if (getVelocity().getY() != 0) airborne = true;
      // A dash along the ground ends in FALLING too; touching the platform makes the cat STANDING
      // again.
      state = FALLING;
      setVelocity(df::Vector(0, 0));
    }
  }
  if (state == JUMPING) {
    jump_countdown--;
    if (jump_countdown < 0) {
      jump_countdown = 0;
      state = FALLING;
    }
  }
  if (power == DISABLED) {
    disabled_countdown--;
    if (disabled_countdown < 0) {
      disabled_countdown = 0;
      power = READY;
    }
  }

  const float x = getVelocity().getX();
  if (state == FALLING) setVelocity(df::Vector(x, fall_speed));
  // FALLING and DROPPING are left out because a cat can descend in them with airborne still false,
  // as after letting go of a wall.
  if (!airborne && state != FALLING && state != DROPPING) {
    setVelocity(df::Vector(getVelocity().getX(), 0));
  }
  if (airborne && state == JUMPING) setVelocity(df::Vector(getVelocity().getX(), jump_speed));
  if (state == FIRING) setVelocity(df::Vector(0, 0));
  if (state == DROPPING) setVelocity(df::Vector(0, fall_speed));
  if (state == ON_WALL) {
    // Touching the wall set this to true; clearing it keeps a cat that drops off from jumping in
    // mid-air.
    can_jump = false;
    if (wall_side == 1) facing = 0;  // face away from the wall
    if (wall_side == 0) facing = 1;
  }
}
