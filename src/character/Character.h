// One player's cat: its fields, sprite choice, controls, movement, collisions,
// stomps, laser charge and fire, stuns and sounds.
#ifndef POUNCE_CHARACTER_H
#define POUNCE_CHARACTER_H

#include <cstdint>

#include "character/CharacterState.h"
#include "character/PowerState.h"
#include "character/SoundAction.h"
#include "df/Object.h"
#include "df/Vector.h"

namespace df {
class Event;
class EventCollision;
class EventKeyboard;
class FieldSink;
class Sound;
}  // namespace df

class Character : public df::Object {
 public:
  Character();
  ~Character() override;
  int eventHandler(const df::Event* p_e) override;

  int getPlayer() const;
  bool setPlayer(int p);  // takes 1 or 2 only; true in every case
  void faceLeft();
  void freeze();  // FIRING, and no death effect when deleted
  void updateSprite();

  // Controls and movement.
  void handleKeyboard(const df::EventKeyboard* p_e);
  void handleStep();
  void run(df::Vector velocity);
  void jump();
  void stomp();
  void dash(df::Vector direction);
  void startCharge();

  // Collisions and attacks.
  void handleCollision(const df::EventCollision* p_e);
  void hitByLaser();
  void fireLaser(int direction);

  // The sound for an action, for this cat's player; nullptr when there is none.
  df::Sound* pickSound(int action);

  // Every field below under its own name, in this order: the cat's part of a frame's checksum
  // and of its trace line.
  void fields(df::FieldSink& sink) const;

  int32_t jump_duration;
  int32_t jump_countdown;
  int32_t charge_duration;
  int32_t charge_countdown;
  int32_t dash_duration;
  int32_t dash_countdown;
  int32_t disabled_duration;
  int32_t disabled_countdown;
  bool airborne;
  bool can_jump;
  float fall_speed;
  float stomp_speed;
  float jump_speed;
  float base_run_speed;
  float run_speed;
  float charge_run_speed;
  float dash_speed;
  bool leaves_death_effect;
  int32_t state;        // CharacterState
  int32_t facing;       // 0 left, 1 right
  int32_t saved_state;  // CharacterState before the last firing or dash
  int32_t power;        // PowerState
  int32_t wall_side;    // 0 wall to the left, 1 wall to the right
  int32_t running;      // 1 while running on the ground
  int32_t player;       // 1 or 2, written by the creator
};

#endif
