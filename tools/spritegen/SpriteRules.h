// The size and shape rules the game's play depends on (collision boxes are sprite sizes),
// checked over a whole made sprite set. Each broken rule gives one line naming the sprite.
#ifndef SPRITEGEN_SPRITE_RULES_H
#define SPRITEGEN_SPRITE_RULES_H

#include <string>
#include <vector>

#include "SpriteSet.h"

namespace spritegen {

class SpriteRules {
 public:
  // Empty when every rule holds.
  static std::vector<std::string> check(const std::vector<MadeSprite>& set);

  static const int SPRITE_COUNT = 47;
  // A stomp scores from 6 cells above and a dive moves 2 cells a step: 8 rows make every
  // dive onto a standing cat score.
  static const int CHARACTER_HEIGHT = 8;
  static const int CHARACTER_MIN_WIDTH = 7;
  static const int CHARACTER_MAX_WIDTH = 9;
  // Seven platforms 10 apart form one floor; walls reach from the floor up to row 5.
  static const int PLATFORM_WIDTH = 10, PLATFORM_HEIGHT = 2;
  static const int WALL_WIDTH = 2, WALL_HEIGHT = 14;
  // A laser is centred 21 cells from its owner: about 40 columns start just beside the cat.
  static const int LASER_MIN_WIDTH = 38, LASER_MAX_WIDTH = 42;
  static const int LASER_MAX_HEIGHT = 3;
  static const int LASER_MIN_FRAMES = 6, LASER_MAX_FRAMES = 10;
  static const int DEATH_MIN_FRAMES = 8, DEATH_MAX_FRAMES = 15;
  static const int RESPAWN_MIN_FRAMES = 10, RESPAWN_MAX_FRAMES = 20;
  // A knocked-out cat is back after death + respawn frames steps: under 2 seconds.
  static const int MAX_RETURN_STEPS = 59;
  static const int VIEW_WIDTH = 80, VIEW_HEIGHT = 24;
  static const int GAME_OVER_FRAMES = 4;
  static const int WINNER_Y = 5;  // the frozen winner stands at (VIEW_WIDTH / 2, WINNER_Y)
};

}  // namespace spritegen

#endif
