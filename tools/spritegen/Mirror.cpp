// The glyph tables: pairs that swap in a mirror, and glyphs that are their own mirror image.
// Any other glyph (a letter like 'R', or '`') would look wrong reversed, so art must avoid it.
#include "Mirror.h"

#include <cstring>

namespace spritegen {

namespace {

const char* const PAIRS = "()/\\<>[]{}dbpq";
const char* const SYMMETRIC = " !\"'*+-.:=^_|~oO0xXvVwWmMAHITUY8#@";

}  // namespace

char Mirror::glyph(char c) {
  for (const char* p = PAIRS; *p != '\0'; p += 2) {
    if (c == p[0]) return p[1];
    if (c == p[1]) return p[0];
  }
  return c;
}

bool Mirror::known(char c) {
  return c != '\0' && (std::strchr(PAIRS, c) != nullptr || std::strchr(SYMMETRIC, c) != nullptr);
}

df::Frame Mirror::frame(const df::Frame& frame) {
  const int w = frame.getWidth();
  const int h = frame.getHeight();
  std::string cells;
  cells.reserve(static_cast<size_t>(w * h));
  for (int y = 0; y < h; y++) {
    for (int x = w - 1; x >= 0; x--) cells += glyph(frame.getCell(x, y));
  }
  return df::Frame(w, h, cells);
}

df::Sprite Mirror::sprite(const df::Sprite& sprite) {
  df::Sprite out(sprite.getFrameCount());
  out.setLabel(sprite.getLabel());
  out.setWidth(sprite.getWidth());
  out.setHeight(sprite.getHeight());
  out.setColor(sprite.getColor());
  for (int i = 0; i < sprite.getFrameCount(); i++) out.addFrame(frame(sprite.getFrame(i)));
  return out;
}

std::string Mirror::unknownGlyphs(const df::Sprite& sprite) {
  std::string found;
  for (int i = 0; i < sprite.getFrameCount(); i++) {
    for (char c : sprite.getFrame(i).getString()) {
      if (!known(c) && found.find(c) == std::string::npos) found += c;
    }
  }
  return found;
}

}  // namespace spritegen
