// What a player can see of the field in one frame: both cats (where, how fast, in what pose),
// the lasers and the terrain. The computer opponent decides from this and from nothing else.
#ifndef POUNCE_FIELD_VIEW_H
#define POUNCE_FIELD_VIEW_H

struct CatView {
  bool present = false;  // false between a knock-out and the respawn
  float x = 0, y = 0;
  float vx = 0, vy = 0;
  float width = 9, height = 8;  // its box
  int state = 0;  // CharacterState
  int power = 0;  // PowerState
  int facing = 1;
  int wall_side = 0;
  bool airborne = true;
  bool can_jump = false;
  // No countdown of a charge or a stun: the screen shows only that one is on (the charging
  // pose, the stun face); how long it has been on, the computer counts itself.
};

struct LaserView {
  int owner_player = 0;
  float left = 0, right = 0, top = 0, bottom = 0;  // the box it hits with, in world cells
  int time_to_live = 0;
};

struct FieldView {
  static const int MAX_LASERS = 8;

  CatView cats[3];  // by player number; [0] is unused
  int laser_count = 0;
  LaserView lasers[MAX_LASERS];
  float left_wall = 5;    // inner face of the left wall block
  float right_wall = 75;  // inner face of the right wall block
  float floor_top = 19;   // top of the platform row
  float respawn_x[3] = {0, 30, 50};  // where each player's cat comes back, by player number
  float respawn_y[3] = {0, 5, 5};

  const CatView& cat(int player) const { return cats[player == 1 ? 1 : 2]; }
};

// Reads the world as it stands: every active cat, laser and terrain block.
FieldView readField();

#endif
