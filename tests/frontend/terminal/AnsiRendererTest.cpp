// The ANSI renderer: nothing for an unchanged frame, exact bytes for small changes, colour
// changes only when needed, the full redraw, and random frame sequences replayed on a model.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ScreenModel.h"
#include "df/CellGrid.h"
#include "terminal/AnsiRenderer.h"

namespace {

using df::AnsiRenderer;
using df::Cell;
using df::CellGrid;

const std::string FULL_REDRAW_START = "\x1b[0;37;40m\x1b[2J";

std::string move(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// A renderer that has already drawn `grid` once.
AnsiRenderer drawnOnce(const CellGrid& grid) {
  AnsiRenderer renderer;
  renderer.render(grid, df::BLACK);
  return renderer;
}

TEST(AnsiRenderer, WritesNothingForAnUnchangedFrame) {
  CellGrid grid(20, 5);
  grid.set(3, 2, Cell{'#', df::RED});
  AnsiRenderer renderer = drawnOnce(grid);
  EXPECT_EQ(renderer.render(grid, df::BLACK), "");
  CellGrid same(20, 5);
  same.set(3, 2, Cell{'#', df::RED});
  EXPECT_EQ(renderer.render(same, df::BLACK), "");
}

TEST(AnsiRenderer, OneChangedCellIsAMoveAColourAndTheGlyph) {
  CellGrid grid(20, 5);
  AnsiRenderer renderer = drawnOnce(grid);
  grid.set(3, 1, Cell{'x', df::RED});
  EXPECT_EQ(renderer.render(grid, df::BLACK), move(2, 4) + "\x1b[31mx");
}

TEST(AnsiRenderer, SynchronizedOutputWrapsChangesButNotAnEmptyFrame) {
  CellGrid grid(20, 5);
  AnsiRenderer renderer = drawnOnce(grid);
  renderer.setSynchronizedOutput(true);
  EXPECT_EQ(renderer.render(grid, df::BLACK), "");
  grid.set(0, 0, Cell{'o', df::WHITE});
  EXPECT_EQ(renderer.render(grid, df::BLACK), "\x1b[?2026h" + move(1, 1) + "o\x1b[?2026l");
}

TEST(AnsiRenderer, ChangesColourOnlyWhenTheNextGlyphNeedsIt) {
  CellGrid grid(20, 5);
  AnsiRenderer renderer = drawnOnce(grid);
  grid.set(1, 1, Cell{'a', df::RED});
  grid.set(2, 1, Cell{'b', df::RED});
  grid.set(3, 1, Cell{'c', df::BLUE});
  EXPECT_EQ(renderer.render(grid, df::BLACK), move(2, 2) + "\x1b[31mab\x1b[34mc");
  // Blue is still in force: a blue glyph needs no colour change, a white one does.
  grid.set(10, 3, Cell{'d', df::BLUE});
  grid.set(12, 4, Cell{'e', df::WHITE});
  EXPECT_EQ(renderer.render(grid, df::BLACK), move(4, 11) + "d" + move(5, 13) + "\x1b[37me");
}

TEST(AnsiRenderer, ABlankChangingOnlyItsColourLooksTheSame) {
  CellGrid grid(20, 5);
  grid.set(4, 4, Cell{' ', df::RED});
  AnsiRenderer renderer = drawnOnce(grid);
  grid.set(4, 4, Cell{' ', df::GREEN});
  EXPECT_EQ(renderer.render(grid, df::BLACK), "");
}

TEST(AnsiRenderer, FillsAShortGapAndJumpsALongOne) {
  CellGrid grid(80, 5);
  AnsiRenderer renderer = drawnOnce(grid);
  grid.set(1, 0, Cell{'a', df::WHITE});
  grid.set(3, 0, Cell{'b', df::WHITE});   // one unchanged blank between: written again
  grid.set(60, 0, Cell{'c', df::WHITE});  // far away: a cursor move
  EXPECT_EQ(renderer.render(grid, df::BLACK), move(1, 2) + "a b" + move(1, 61) + "c");
}

TEST(AnsiRenderer, DoesNotFillAGapWhoseGlyphsNeedAnotherColour) {
  CellGrid grid(80, 5);
  grid.set(2, 0, Cell{'=', df::GREEN});
  AnsiRenderer renderer = drawnOnce(grid);
  grid.set(1, 0, Cell{'a', df::WHITE});
  grid.set(3, 0, Cell{'b', df::WHITE});
  EXPECT_EQ(renderer.render(grid, df::BLACK), move(1, 2) + "\x1b[37ma" + move(1, 4) + "b");
}

TEST(AnsiRenderer, MovesAfterWritingTheLastColumn) {
  CellGrid grid(10, 3);
  AnsiRenderer renderer = drawnOnce(grid);
  grid.set(9, 0, Cell{'x', df::WHITE});
  grid.set(0, 1, Cell{'y', df::WHITE});
  EXPECT_EQ(renderer.render(grid, df::BLACK), move(1, 10) + "x" + move(2, 1) + "y");
}

TEST(AnsiRenderer, FullRedrawWritesEveryCellOnce) {
  const int width = 80;
  const int height = 24;
  CellGrid grid(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) grid.set(x, y, Cell{'x', df::WHITE});
  }
  AnsiRenderer renderer;
  std::string first = renderer.render(grid, df::BLACK);
  std::string expected = FULL_REDRAW_START;
  for (int y = 0; y < height; ++y) expected += move(y + 1, 1) + std::string(width, 'x');
  EXPECT_EQ(first, expected);
  renderer.invalidate();
  EXPECT_EQ(renderer.render(grid, df::BLACK), expected);
  EXPECT_EQ(renderer.render(grid, df::BLACK), "");
}

TEST(AnsiRenderer, ANewBackgroundOrSizeRedrawsEverything) {
  CellGrid grid(4, 2);
  AnsiRenderer renderer = drawnOnce(grid);
  std::string blue = renderer.render(grid, df::BLUE);
  EXPECT_EQ(blue, "\x1b[0;37;44m\x1b[2J" + move(1, 1) + "    " + move(2, 1) + "    ");
  CellGrid wider(5, 2);
  EXPECT_EQ(renderer.render(wider, df::BLUE),
            "\x1b[0;37;44m\x1b[2J" + move(1, 1) + "     " + move(2, 1) + "     ");
}

TEST(AnsiRenderer, OriginOffsetsEveryMove) {
  CellGrid grid(4, 2);
  AnsiRenderer renderer;
  renderer.setOrigin(5, 2);
  EXPECT_EQ(renderer.render(grid, df::BLACK),
            FULL_REDRAW_START + move(3, 6) + "    " + move(4, 6) + "    ");
  grid.set(1, 1, Cell{'k', df::CYAN});
  EXPECT_EQ(renderer.render(grid, df::BLACK), move(4, 7) + "\x1b[36mk");
  renderer.setOrigin(5, 2);  // same origin: no redraw
  EXPECT_EQ(renderer.render(grid, df::BLACK), "");
}

TEST(AnsiRenderer, ControlBytesInCellsAreNeverSentToTheTerminal) {
  CellGrid grid(6, 1);
  AnsiRenderer renderer = drawnOnce(grid);
  grid.set(0, 0, Cell{'\x1b', df::WHITE});
  grid.set(1, 0, Cell{'\x07', df::WHITE});
  grid.set(2, 0, Cell{static_cast<char>(0xe9), df::WHITE});
  EXPECT_EQ(renderer.render(grid, df::BLACK), move(1, 1) + "???");
}

// Replays random frame sequences (moving glyphs, colour changes, redraws) on a screen model:
// what the model shows must always be the frame, glyphs and colours.
TEST(AnsiRenderer, RandomFramesShowExactlyTheFrameOnAModelTerminal) {
  const int width = 30;
  const int height = 8;
  const int origin_x = 3;
  const int origin_y = 2;
  std::mt19937 random(777);
  std::uniform_int_distribution<int> xs(0, width - 1);
  std::uniform_int_distribution<int> ys(0, height - 1);
  std::uniform_int_distribution<int> colours(0, 7);
  std::uniform_int_distribution<int> glyphs(0, 5);
  std::uniform_int_distribution<int> changes(0, 40);
  const char glyph_set[] = {' ', '#', '=', 'o', '|', ' '};

  testsupport::ScreenModel model(width + 2 * origin_x, height + 2 * origin_y);
  AnsiRenderer renderer;
  renderer.setOrigin(origin_x, origin_y);
  renderer.setSynchronizedOutput(true);
  CellGrid grid(width, height);
  for (int frame = 0; frame < 300; ++frame) {
    int n = changes(random);
    for (int i = 0; i < n; ++i) {
      grid.set(xs(random), ys(random),
               Cell{glyph_set[glyphs(random)], static_cast<df::Color>(colours(random))});
    }
    if (frame % 97 == 96) renderer.invalidate();
    model.feed(renderer.render(grid, df::BLACK));
    for (int y = 0; y < height; ++y) {
      ASSERT_EQ(model.rowText(y + origin_y).substr(origin_x, width), grid.rowText(y))
          << "frame " << frame << ", row " << y;
      for (int x = 0; x < width; ++x) {
        Cell cell = grid.get(x, y);
        ASSERT_EQ(model.backgroundAt(x + origin_x, y + origin_y), 0);
        if (cell.ch != ' ') {
          ASSERT_EQ(model.foregroundAt(x + origin_x, y + origin_y), cell.color)
              << "frame " << frame << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
