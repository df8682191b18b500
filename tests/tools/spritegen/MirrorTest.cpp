// Mirroring art: direction glyphs swap, symmetric glyphs stay, rows reverse, and mirroring
// twice gives back the original; glyphs with no mirror image are reported.
#include <gtest/gtest.h>

#include "Mirror.h"

namespace spritegen {
namespace {

// Checks mirroring from the smallest unit up: single glyphs, then a frame, then a whole sprite.
// Mirror::glyph() gives the swapped character and Mirror::known() tells whether a glyph has a
// proper mirror image, which unknownGlyphs() collects for a sprite.
TEST(MirrorGlyph, PairsSwapAndSymmetricGlyphsStay) {
  const char* pairs[] = {"()", "/\\", "<>", "[]", "{}", "db", "pq"};
  for (const char* p : pairs) {
    EXPECT_EQ(Mirror::glyph(p[0]), p[1]) << p;
    EXPECT_EQ(Mirror::glyph(p[1]), p[0]) << p;
  }
  for (char c : std::string(" |-_=^*.oOxXvV")) {
    EXPECT_EQ(Mirror::glyph(c), c) << c;
    EXPECT_TRUE(Mirror::known(c)) << c;
  }
}

TEST(MirrorGlyph, EveryPrintableGlyphMirrorsBackToItself) {
  // Holds for unknown glyphs too, so mirroring twice restores art even where a glyph has no mirror
  // image.
  for (char c = 32; c < 127; c++) EXPECT_EQ(Mirror::glyph(Mirror::glyph(c)), c) << c;
}

TEST(MirrorGlyph, GlyphsThatLookWrongReversedAreUnknown) {
  for (char c : std::string("RLJSZ7`,?&")) EXPECT_FALSE(Mirror::known(c)) << c;
}

TEST(MirrorFrame, RowsReverseWithGlyphsSwapped) {
  const df::Frame f(4, 2, "(d/ " "<[{q");
  const df::Frame m = Mirror::frame(f);
  EXPECT_EQ(m.getWidth(), 4);
  EXPECT_EQ(m.getHeight(), 2);
  // Each row is reversed by itself and then swapped: "(d/ " becomes " /d(" and then " \b)". The
  // rows keep their order.
  EXPECT_EQ(m.getString(), " \\b)" "p}]>");
}

TEST(MirrorSprite, KeepsSizeColourAndFramesAndUndoesItself) {
  df::Sprite s(2);
  s.setLabel("cat");
  s.setWidth(3);
  s.setHeight(1);
  s.setColor(df::RED);
  s.addFrame(df::Frame(3, 1, "(o "));
  s.addFrame(df::Frame(3, 1, " o)"));
  const df::Sprite m = Mirror::sprite(s);
  EXPECT_EQ(m.getLabel(), "cat");
  EXPECT_EQ(m.getColor(), df::RED);
  ASSERT_EQ(m.getFrameCount(), 2);
  EXPECT_EQ(m.getFrame(0).getString(), " o)");
  EXPECT_EQ(m.getFrame(1).getString(), "(o ");
  const df::Sprite back = Mirror::sprite(m);
  EXPECT_EQ(back.getFrame(0).getString(), s.getFrame(0).getString());
  EXPECT_EQ(back.getFrame(1).getString(), s.getFrame(1).getString());
}

TEST(MirrorSprite, ListsGlyphsWithNoMirrorImageOnce) {
  df::Sprite s(2);
  s.setWidth(4);
  s.setHeight(1);
  s.addFrame(df::Frame(4, 1, "(R)R"));
  s.addFrame(df::Frame(4, 1, "`<>R"));
  // R occurs three times over both frames but is listed once, in order of first appearance.
  EXPECT_EQ(Mirror::unknownGlyphs(s), "R`");
}

}  // namespace
}  // namespace spritegen
