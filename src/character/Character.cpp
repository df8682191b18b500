// The cat's life cycle and looks: initial fields, the death effect it leaves behind,
// the small operations its creators call, and the choice of sprite from pose and power.
#include "character/Character.h"
#include "character/PlayOnce.h"

#include <string>
#include <vector>

#include "character/DeathEffect.h"
#include "df/EventCollision.h"
#include "df/EventKeyboard.h"
#include "df/EventStep.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"
#include "df/Sound.h"
#include "match/Players.h"

Character::Character()
    : jump_duration(10),
      jump_countdown(10),
      charge_duration(20),
      charge_countdown(20),
      dash_duration(2),
      dash_countdown(2),
      disabled_duration(80),
      disabled_countdown(80),
      airborne(true),
      can_jump(false),
      fall_speed(0.8f),
      stomp_speed(2.0f),
      jump_speed(-1.0f),
      base_run_speed(1.6f),
      run_speed(1.6f),
      charge_run_speed(0.2f),
      dash_speed(5.0f),
      leaves_death_effect(true),
      state(FALLING),
      facing(1),
      saved_state(FALLING),
      power(READY),
      wall_side(0),
      running(0),
      player(0) {
  // The collision registration is refused by the engine (collisions need none); that is expected.
  registerInterest(df::KEYBOARD_EVENT);
  registerInterest(df::STEP_EVENT);
  registerInterest(df::COLLISION_EVENT);
  setType("Character");
  df::LogManager::getInstance().writeLog("CHARACTER MADE!");
}

Character::~Character() {
  // A cat made while the engine shuts down was never in the world: leaving an effect then
  // would start the effect -> marker -> cat chain again and shut-down would never finish.
  if (leaves_death_effect && isInWorld()) {
    DeathEffect* p_effect = new DeathEffect(player);
    p_effect->setPosition(getPosition());
    playOnce(pickSound(SOUND_DEATH));
  }
}

int Character::getPlayer() const { return player; }

bool Character::setPlayer(int p) {
  if (p == 1 || p == 2) player = p;
  return true;
}

void Character::faceLeft() { facing = 0; }

void Character::freeze() {
  state = FIRING;
  leaves_death_effect = false;
}

namespace {

// The poses a cat's sprite can show, and every label "WORD_character_SIDE_POSE", built once:
// the choice runs every step and looks the label up without making a string.
enum Pose { POSE_RUNNING, POSE_STANDING, POSE_RUNNING_DISABLED, POSE_STANDING_DISABLED, POSE_JUMPING,
            POSE_STOMPING, POSE_FALLING, POSE_FIRING, POSE_WALL, POSE_COUNT };

const size_t LABEL_COUNT = 2 * 2 * POSE_COUNT;

size_t labelIndex(int player, int facing, Pose pose) {
  return (static_cast<size_t>(player - 1) * 2 + (facing == 0 ? 0 : 1)) * POSE_COUNT + pose;
}

const std::string& spriteLabel(int player, int facing, Pose pose) {
  static const char* const POSE_NAMES[POSE_COUNT] = {"running",  "standing", "running_disabled",
                                                     "standing_disabled", "jumping",  "stomping",
                                                     "falling",  "firing",   "wall"};
  static const std::vector<std::string> LABELS = [] {
    std::vector<std::string> labels;
    for (const char* word : {playerWord(1), playerWord(2)}) {
      for (const char* side : {"left", "right"}) {
        for (const char* name : POSE_NAMES) labels.push_back(std::string(word) + "_character_" + side + "_" + name);
      }
    }
    return labels;
  }();
  return LABELS[labelIndex(player, facing, pose)];
}

// The sprite of a label, kept from its last look-up while the loaded sprites stay as they were.
df::Sprite* spriteOf(int player, int facing, Pose pose) {
  struct Found {
    df::Sprite* p_sprite;
    unsigned long version;  // of the sprites it was looked up in; 0: never
  };
  static Found found[LABEL_COUNT] = {};
  const df::ResourceManager& resources = df::ResourceManager::getInstance();
  Found& entry = found[labelIndex(player, facing, pose)];
  if (entry.version != resources.getSpritesVersion()) {
    entry.p_sprite = resources.getSprite(spriteLabel(player, facing, pose));
    entry.version = resources.getSpritesVersion();
  }
  return entry.p_sprite;
}

}  // namespace

void Character::updateSprite() {
  if (state == DASHING) return;  // the sprite of the state before the dash stays
  if (playerWord(player) == nullptr) return;

  const bool disabled = power == DISABLED;
  Pose pose;
  int slowdown = 3;
  switch (state) {
    case STANDING:
      if (running) {
        pose = disabled ? POSE_RUNNING_DISABLED : POSE_RUNNING;
      } else {
        pose = disabled ? POSE_STANDING_DISABLED : POSE_STANDING;
      }
      slowdown = running ? 3 : 10;
      break;
    case JUMPING:
      pose = POSE_JUMPING;
      break;
    case STOMPING:
      pose = POSE_STOMPING;
      break;
    case FALLING:
    case DROPPING:
      pose = POSE_FALLING;
      break;
    case FIRING:
      pose = POSE_FIRING;
      break;
    case ON_WALL:
      pose = disabled ? POSE_STANDING_DISABLED : POSE_WALL;
      break;
    default:
      return;
  }

  df::Sprite* p_sprite = spriteOf(player, facing, pose);
  if (p_sprite == getSprite()) return;  // same pose: let the animation run on
  if (p_sprite == nullptr) {
    df::LogManager::getInstance().writeLog("Hero::Hero(): Warning! Sprite '%s' not found",
                                           spriteLabel(player, facing, pose).c_str());
    return;
  }
  setSprite(p_sprite, true);
  setSpriteSlowdown(slowdown);
}
