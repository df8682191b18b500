// What a cat is doing: standing, rising, diving, falling, dropping off a wall, firing,
// dashing or clinging to a wall. Stored as a plain int in the Character's fields.
#ifndef POUNCE_CHARACTER_STATE_H
#define POUNCE_CHARACTER_STATE_H

enum CharacterState {
  STANDING = 0,
  JUMPING = 1,
  STOMPING = 2,
  FALLING = 3,
  DROPPING = 4,
  FIRING = 5,
  DASHING = 6,
  ON_WALL = 7,
};

#endif
