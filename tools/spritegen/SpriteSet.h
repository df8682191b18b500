// The game's 47 sprites made from the source art: the 36 cats (two players, two facings,
// nine poses; left-facing ones mirrored) and the 11 others, each given its colour and path.
#ifndef SPRITEGEN_SPRITE_SET_H
#define SPRITEGEN_SPRITE_SET_H

#include <string>
#include <vector>

#include "df/Sprite.h"

namespace spritegen {

enum SpriteKind { CHARACTER, LASER, RESPAWN, PLATFORM, WALL, TITLE, DEATH_EFFECT, GAME_OVER };

struct MadeSprite {
  std::string label;  // e.g. "one_character_right_standing"
  std::string path;   // relative to the game's folder, e.g. "sprites/one/one_character_right_standing-spr.txt"
  SpriteKind kind;
  int player;         // 1 or 2; 0 for the shared sprites
  std::string pose;   // characters only
  int facing;         // characters only: 1 right, 0 left
  std::string art;    // the art file it was made from
  df::Sprite sprite;
};

class SpriteSet {
 public:
  // Reads the art files in art_dir and makes all 47 sprites in the game's load order.
  // Each problem found (a missing or malformed art file, a glyph with no mirror image)
  // is appended to problems; the result is then incomplete.
  static std::vector<MadeSprite> build(const std::string& art_dir, std::vector<std::string>& problems);
  // The nine poses, in the game's load order.
  static const std::vector<std::string>& poses();
  // "one" or "two".
  static std::string playerWord(int player);
  // The file's text: a note naming the art it came from, then the sprite in the engine's format.
  static std::string fileText(const MadeSprite& made);
};

}  // namespace spritegen

#endif
