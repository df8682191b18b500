// Mirrors sprite art left to right: rows are reversed and direction glyphs swapped
// ( ) / \ < > [ ] { } d b p q, so a cat drawn facing right can face left.
#ifndef SPRITEGEN_MIRROR_H
#define SPRITEGEN_MIRROR_H

#include <string>

#include "df/Frame.h"
#include "df/Sprite.h"

namespace spritegen {

class Mirror {
 public:
  // The glyph that c becomes in a mirror; c itself for symmetric glyphs and unknown ones.
  static char glyph(char c);
  // True for glyphs that look right in a mirror: symmetric ones and the swapped pairs.
  static bool known(char c);
  static df::Frame frame(const df::Frame& frame);
  // Every frame mirrored; label, size and colour kept.
  static df::Sprite sprite(const df::Sprite& sprite);
  // The distinct glyphs of the sprite that have no known mirror image, in order of first use.
  static std::string unknownGlyphs(const df::Sprite& sprite);
};

}  // namespace spritegen

#endif
