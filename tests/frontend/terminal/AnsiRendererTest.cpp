// The ANSI renderer: nothing for an unchanged frame, colour changes only when needed, the
// cheaper forms (blanks after a clear, erase to line end, repeat, row shifts) where they pay,
// and random frame sequences replayed on a model terminal, which must show exactly the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "ScreenModel.h"
#include "df/CellGrid.h"
#include "terminal/AnsiRenderer.h"
#include "terminal/TabStops.h"

namespace {

using df::AnsiRenderer;
using df::Cell;
using df::CellGrid;

const std::string CLEAR = "\x1b[0;37;40m\x1b[H\x1b[2J";

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void drawText(CellGrid& grid, int x, int y, const std::string& text, df::Color color) {
  for (size_t i = 0; i < text.size(); ++i) grid.set(x + static_cast<int>(i), y, Cell{text[i], color});
}

// What the model terminal shows where the grid sits must be the grid, glyphs and colours, on
// the black background; every cell around it must be blank.
void expectShows(const testsupport::ScreenModel& model, const CellGrid& grid, int origin_x,
                 int origin_y, int columns, int rows, const std::string& where) {
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const int gx = x - origin_x;
      const int gy = y - origin_y;
      const bool inside = gx >= 0 && gy >= 0 && gx < grid.getWidth() && gy < grid.getHeight();
      Cell cell = inside ? grid.get(gx, gy) : Cell{};
      ASSERT_EQ(model.charAt(x, y), cell.ch) << where << " at " << x << "," << y;
      ASSERT_EQ(model.backgroundAt(x, y), 0) << where << " at " << x << "," << y;
      if (cell.ch != ' ') {
        ASSERT_EQ(model.foregroundAt(x, y), cell.color) << where << " at " << x << "," << y;
      }
    }
  }
}

// A renderer that has already drawn `grid` once, and the model terminal showing it.
struct Drawn {
  explicit Drawn(const CellGrid& grid, bool repeat = false)
      : model(grid.getWidth(), grid.getHeight()) {
    renderer.setRepeat(repeat);
    model.feed(renderer.render(grid, df::BLACK));
  }
  std::string draw(const CellGrid& grid) {
    std::string out = renderer.render(grid, df::BLACK);
    model.feed(out);
    return out;
  }
  AnsiRenderer renderer;
  testsupport::ScreenModel model;
};

TEST(AnsiRenderer, WritesNothingForAnUnchangedFrameOrABlankChangingOnlyItsColour) {
  CellGrid grid(20, 5);
  grid.set(3, 2, Cell{'#', df::RED});
  grid.set(4, 4, Cell{' ', df::RED});
  Drawn drawn(grid);
  EXPECT_EQ(drawn.draw(grid), "");
  CellGrid same(20, 5);
  same.set(3, 2, Cell{'#', df::RED});
  same.set(4, 4, Cell{' ', df::GREEN});
  EXPECT_EQ(drawn.draw(same), "");
}

TEST(AnsiRenderer, OneChangedCellIsAShortMoveAColourAndTheGlyph) {
  CellGrid grid(20, 5);
  Drawn drawn(grid);
  grid.set(3, 1, Cell{'x', df::RED});
  std::string out = drawn.draw(grid);
  expectShows(drawn.model, grid, 0, 0, 20, 5, "one cell");
  // Never longer than the absolute move, the colour and the glyph: CSI 2;4H CSI 31m x.
  EXPECT_LE(out.size(), std::string("\x1b[2;4H\x1b[31mx").size());
}

// Synchronized output wraps what could be seen half drawn: a full redraw, and a frame longer
// than the kernel hands over in one piece; a few changed cells and an empty frame go bare.
TEST(AnsiRenderer, SynchronizedOutputWrapsRedrawsAndLongFramesOnly) {
  CellGrid grid(80, 24);
  Drawn drawn(grid);
  drawn.renderer.setSynchronizedOutput(true);
  EXPECT_EQ(drawn.draw(grid), "");
  grid.set(0, 0, Cell{'o', df::WHITE});
  EXPECT_EQ(drawn.draw(grid), "o");
  // Every cell changes, in a pattern no repeat or erase shortens: over 2048 bytes.
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 80; ++x) {
      grid.set(x, y, Cell{static_cast<char>('a' + (x * 7 + y * 3) % 26), static_cast<df::Color>(1 + (x + y) % 7)});
    }
  }
  std::string out = drawn.draw(grid);
  ASSERT_GT(out.size(), 2048u + 16u);
  EXPECT_EQ(out.rfind("\x1b[?2026h", 0), 0u) << out.substr(0, 40);
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
  expectShows(drawn.model, grid, 0, 0, 80, 24, "long frame");
  drawn.renderer.invalidate();
  grid.set(0, 0, Cell{'x', df::WHITE});
  out = drawn.draw(grid);
  EXPECT_EQ(out.rfind("\x1b[?2026h" + CLEAR, 0), 0u) << out.substr(0, 40);
  EXPECT_EQ(out.substr(out.size() - 8), "\x1b[?2026l");
  expectShows(drawn.model, grid, 0, 0, 80, 24, "redraw");
}

TEST(AnsiRenderer, ChangesColourOnlyWhenTheNextGlyphNeedsIt) {
  CellGrid grid(20, 5);
  Drawn drawn(grid);
  drawText(grid, 1, 1, "ab", df::RED);
  grid.set(3, 1, Cell{'c', df::BLUE});
  EXPECT_EQ(count(drawn.draw(grid), "m"), 2u);
  // Blue is still in force: a blue glyph needs no colour change, a white one does.
  grid.set(10, 3, Cell{'d', df::BLUE});
  grid.set(12, 4, Cell{'e', df::WHITE});
  std::string out = drawn.draw(grid);
  EXPECT_EQ(count(out, "m"), 1u) << out;
  EXPECT_NE(out.find("\x1b[37me"), std::string::npos) << out;
  expectShows(drawn.model, grid, 0, 0, 20, 5, "colours");
}

TEST(AnsiRenderer, ControlBytesInCellsAreNeverSentToTheTerminal) {
  CellGrid grid(6, 1);
  Drawn drawn(grid);
  grid.set(0, 0, Cell{'\x1b', df::WHITE});
  grid.set(1, 0, Cell{'\x07', df::WHITE});
  grid.set(2, 0, Cell{static_cast<char>(0xe9), df::WHITE});
  std::string out = drawn.draw(grid);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find(static_cast<char>(0xe9)), std::string::npos);
  EXPECT_LE(count(out, "\x1b"), 1u) << "only a move may be a sequence: " << out;
  EXPECT_EQ(drawn.model.rowText(0), "???   ");
}

// After the clear every cell shows the background: a first frame costs its glyphs, not its
// blanks, and a new background or size clears again.
TEST(AnsiRenderer, AFullRedrawClearsAndWritesOnlyTheGlyphs) {
  CellGrid grid(80, 24);
  grid.set(40, 12, Cell{'@', df::WHITE});
  AnsiRenderer renderer;
  std::string first = renderer.render(grid, df::BLACK);
  EXPECT_EQ(first.rfind(CLEAR, 0), 0u);
  EXPECT_LE(first.size(), CLEAR.size() + std::string("\x1b[13;41H@").size());
  renderer.invalidate();
  EXPECT_EQ(renderer.render(grid, df::BLACK), first);
  EXPECT_EQ(renderer.render(grid, df::BLACK), "");

  std::string blue = renderer.render(grid, df::BLUE);
  EXPECT_EQ(blue.rfind("\x1b[0;37;44m\x1b[H\x1b[2J", 0), 0u) << blue;
  CellGrid wider(81, 24);
  EXPECT_EQ(renderer.render(wider, df::BLUE), "\x1b[0;37;44m\x1b[H\x1b[2J");
}

TEST(AnsiRenderer, ARowWhoseRestTurnsBlankIsErasedToItsEnd) {
  CellGrid grid(80, 3);
  drawText(grid, 10, 1, std::string(60, '#'), df::WHITE);
  Drawn drawn(grid);
  drawText(grid, 10, 1, std::string(60, ' '), df::WHITE);
  std::string out = drawn.draw(grid);
  EXPECT_NE(out.find("\x1b[K"), std::string::npos) << out;
  EXPECT_LE(out.size(), 12u) << out;
  expectShows(drawn.model, grid, 0, 0, 80, 3, "erased");
}

// A run of one glyph is sent once and repeated where the terminal repeats characters;
// without that, the renderer never sends the repeat.
TEST(AnsiRenderer, ARunOfOneGlyphIsRepeatedOnlyWhereTheTerminalHasIt) {
  for (bool repeat : {true, false}) {
    CellGrid grid(80, 3);
    Drawn drawn(grid, repeat);
    drawn.model.setRepeat(repeat);
    drawText(grid, 5, 2, std::string(40, '='), df::GREEN);
    std::string out = drawn.draw(grid);
    EXPECT_EQ(out.find('b') != std::string::npos, repeat) << out;
    EXPECT_EQ(out.size() < 20, repeat) << out;
    expectShows(drawn.model, grid, 0, 0, 80, 3, repeat ? "repeat" : "no repeat");
  }
}

// A figure moving one cell sideways in a row with more beside it: the row is shifted instead
// of written again, far fewer bytes than the figure has cells.
TEST(AnsiRenderer, AFigureSlidingSidewaysShiftsItsRow) {
  for (int step : {1, -1, 3}) {
    CellGrid grid(80, 4);
    const std::string figure = "/\\_/\\ (o.o) > ^ <";
    drawText(grid, 30, 1, figure, df::CYAN);
    Drawn drawn(grid);
    CellGrid moved(80, 4);
    drawText(moved, 30 + step, 1, figure, df::CYAN);
    std::string out = drawn.draw(moved);
    EXPECT_LE(out.size(), 10u) << "step " << step << ": " << out;
    expectShows(drawn.model, moved, 0, 0, 80, 4, "step " + std::to_string(step));
  }
}

// A short run of unchanged cells is written again rather than jumped over, unless a glyph in
// it needs another colour than the one in force.
TEST(AnsiRenderer, FillsAShortGapOfTheColourInForceOnly) {
  struct Case {
    const char* name;
    df::Color gap_colour;
    bool filled;
  };
  for (const Case& c : {Case{"same colour", df::WHITE, true}, Case{"other colour", df::GREEN, false}}) {
    CellGrid grid(80, 2);
    grid.set(2, 0, Cell{'=', c.gap_colour});
    Drawn drawn(grid);
    grid.set(1, 0, Cell{'a', df::WHITE});
    grid.set(3, 0, Cell{'b', df::WHITE});
    std::string out = drawn.draw(grid);
    EXPECT_EQ(out.find("a=b") != std::string::npos, c.filled) << c.name << ": " << out;
    expectShows(drawn.model, grid, 0, 0, 80, 2, c.name);
  }
}

// A figure between walls falls one row: its old top row, blanks up to the wall, is erased by
// CSI n X, which leaves the cursor at their start, where the next row's changes begin.
TEST(AnsiRenderer, BlanksEndingARunAreErasedWhereThatIsShorter) {
  for (bool repeat : {false, true}) {
    const std::string figure[] = {"ABCDEFGH", "abcdefgh", "12345678"};
    auto scene = [&](int top) {
      CellGrid grid(80, 8);
      for (int y = 0; y < 8; ++y) grid.set(70, y, Cell{'#', df::WHITE});
      for (int r = 0; r < 3; ++r) drawText(grid, 30, top + r, figure[r], df::WHITE);
      return grid;
    };
    Drawn drawn(scene(1), repeat);
    drawn.model.setRepeat(repeat);
    CellGrid fallen = scene(2);
    std::string out = drawn.draw(fallen);
    EXPECT_NE(out.find("\x1b[8X\n"), std::string::npos) << out;
    expectShows(drawn.model, fallen, 0, 0, 80, 8, repeat ? "repeat" : "no repeat");
  }
}

// After a long run the cursor goes up one row by ESC M, two bytes, where that is the
// cheapest way to the next change.
TEST(AnsiRenderer, OneRowUpIsAReverseIndex) {
  CellGrid grid(80, 6);
  Drawn drawn(grid);
  drawText(grid, 10, 3, std::string(20, 'x') + "yz", df::WHITE);
  grid.set(32, 2, Cell{'o', df::WHITE});
  std::string out = drawn.draw(grid);
  EXPECT_NE(out.find("\x1bM"), std::string::npos) << out;
  expectShows(drawn.model, grid, 0, 0, 80, 6, "reverse index");
}

// Runs on four rows where neither reading order nor going each time to the nearest run is
// cheapest: the lowest short run first, then up the rows by ESC M. The frame must cost less
// than writing the rows in reading order with the shortest moves between them.
TEST(AnsiRenderer, RunsAreWrittenInTheOrderWhoseMovesCostLeast) {
  CellGrid grid(40, 6);
  Drawn drawn(grid);
  drawText(grid, 1, 0, "xxxxxx", df::WHITE);
  drawText(grid, 27, 2, "xxx", df::WHITE);
  drawText(grid, 20, 3, "xxxxxxxx", df::WHITE);
  drawText(grid, 18, 4, "xx", df::WHITE);
  const std::string reading_order = " xxxxxx\x1b[3;28Hxxx\n\x1b[21Gxxxxxxxx\n\x1b[19Gxx";
  std::string out = drawn.draw(grid);
  EXPECT_LT(out.size(), reading_order.size()) << out;
  expectShows(drawn.model, grid, 0, 0, 40, 6, "planned order");
}

// A long jump saves the cursor where it lands (ESC 7), once the colour of the run's first
// glyph is in force; the next frame's change there is reached by restoring it (ESC 8), which
// also brings back that colour.
TEST(AnsiRenderer, ALongJumpIsSavedAndTheNextFrameRestoresIt) {
  CellGrid grid(80, 24);
  Drawn drawn(grid);
  grid.set(5, 2, Cell{'a', df::GREEN});
  drawn.draw(grid);
  grid.set(60, 20, Cell{'b', df::RED});
  EXPECT_EQ(drawn.draw(grid), "\x1b[21;61H\x1b[31m\x1b" "7b");
  grid.set(5, 2, Cell{'c', df::GREEN});
  drawn.draw(grid);
  grid.set(61, 20, Cell{'d', df::RED});
  // Back by the restore, in the red saved with the place, and one cell written again.
  std::string out = drawn.draw(grid);
  EXPECT_EQ(out, "\x1b" "8bd");
  expectShows(drawn.model, grid, 0, 0, 80, 24, "restored");
  // A full redraw forgets the saved place, and saves none itself.
  drawn.renderer.invalidate();
  drawn.draw(grid);
  grid.set(5, 2, Cell{'e', df::GREEN});
  drawn.draw(grid);
  grid.set(61, 20, Cell{'f', df::RED});
  out = drawn.draw(grid);
  EXPECT_EQ(out.find("\x1b" "8"), std::string::npos) << out;
  expectShows(drawn.model, grid, 0, 0, 80, 24, "after the redraw");
}

// With the game's tab stops (every third column) set, tabs move the cursor where they are
// shortest: forwards, backwards (CBT), and from the left margin after a line feed.
TEST(AnsiRenderer, TabsMoveTheCursorToTheGamesStops) {
  struct TabCase {
    const char* name;
    int from_x, from_y;  // a glyph here puts the cursor just right of it
    int to_x, to_y;
    const char* expected;
  };
  const TabCase cases[] = {
      {"forwards", 0, 0, 12, 0, "\t\t\t\tb"},
      {"backwards", 40, 0, 30, 0, "\x1b[4Zb"},
      {"from the margin", 69, 0, 6, 1, "\n\r\t\tb"},
      {"to a stop, then a cell again", 9, 2, 13, 2, "\t b"},
  };
  for (const TabCase& c : cases) {
    CellGrid grid(80, 4);
    grid.set(c.from_x, c.from_y, Cell{'a', df::WHITE});
    testsupport::ScreenModel model(80, 4);
    model.feed(df::TabStops::gameStops(80));
    AnsiRenderer renderer;
    renderer.setTabStops(80);
    model.feed(renderer.render(grid, df::BLACK));
    grid.set(c.to_x, c.to_y, Cell{'b', df::WHITE});
    std::string out = renderer.render(grid, df::BLACK);
    model.feed(out);
    EXPECT_EQ(out, c.expected) << c.name;
    expectShows(model, grid, 0, 0, 80, 4, c.name);
  }
  // Stops only over the first 20 columns: none to tab to at column 30.
  CellGrid grid(80, 4);
  grid.set(0, 0, Cell{'a', df::WHITE});
  AnsiRenderer renderer;
  renderer.setTabStops(20);
  renderer.render(grid, df::BLACK);
  grid.set(30, 0, Cell{'b', df::WHITE});
  EXPECT_EQ(renderer.render(grid, df::BLACK), "\x1b[31Gb");
}

TEST(AnsiRenderer, OriginOffsetsEveryMove) {
  CellGrid grid(4, 2);
  testsupport::ScreenModel model(12, 6);
  AnsiRenderer renderer;
  renderer.setOrigin(5, 2);
  drawText(grid, 0, 0, "abcd", df::WHITE);
  model.feed(renderer.render(grid, df::BLACK));
  grid.set(1, 1, Cell{'k', df::CYAN});
  model.feed(renderer.render(grid, df::BLACK));
  expectShows(model, grid, 5, 2, 12, 6, "origin");
  renderer.setOrigin(5, 2);  // same origin: no redraw
  EXPECT_EQ(renderer.render(grid, df::BLACK), "");
}

struct RandomCase {
  const char* name;
  int origin_x;
  int origin_y;
  bool repeat;
  bool monochrome = false;  // every glyph in the one colour, as on a monochrome terminal
  bool resized = false;     // halfway the terminal and the grid grow, as after SIGWINCH
  bool tabs = false;        // the game's tab stops are set (again 40 frames after a resize)
};

class RandomFrames : public ::testing::TestWithParam<RandomCase> {};

// Replays random frame sequences on a model terminal: noise of glyphs and colours, figures
// sliding sideways and up and down, rows filling and emptying, redraws, in colour or in one
// colour, and for some a terminal resized halfway. The model must
// show exactly the frame after every one, with nothing beside the grid; in the exact-fit case
// the grid's last column is the terminal's, where a written cell leaves the cursor pending a
// wrap and a line feed on the last row would scroll.
TEST_P(RandomFrames, ShowExactlyTheFrameOnAModelTerminal) {
  const RandomCase& c = GetParam();
  int width = 30;
  int height = 8;
  int columns = width + 2 * c.origin_x;
  int rows = height + 2 * c.origin_y;
  std::mt19937 random(777);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const char glyph_set[] = {' ', '#', '=', 'o', '|', ' ', '-', '-'};
  const std::string figure[] = {"/\\_/\\", "(o.o)", "> ^ <"};

  testsupport::ScreenModel model(columns, rows);
  model.setRepeat(c.repeat);
  AnsiRenderer renderer;
  renderer.setOrigin(c.origin_x, c.origin_y);
  renderer.setRepeat(c.repeat);
  renderer.setSynchronizedOutput(true);
  if (c.tabs) {
    model.feed(df::TabStops::gameStops(columns));
    renderer.setTabStops(columns);
  }
  CellGrid background(width, height);
  int fx = 10;
  int fy = 2;
  for (int frame = 0; frame < 600; ++frame) {
    if (c.resized && frame == 300) {
      // The new terminal shows nothing of the old picture until the renderer redraws it.
      CellGrid larger(width + 7, height + 3);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) larger.set(x + 2, y + 1, background.get(x, y));
      }
      background = larger;
      width = background.getWidth();
      height = background.getHeight();
      columns = width + 2 * c.origin_x;
      rows = height + 2 * c.origin_y;
      model.resize(columns, rows);
      renderer.invalidate();
    }
    if (c.tabs && c.resized && frame == 340) {
      model.feed(df::TabStops::gameStops(columns));
      renderer.setTabStops(columns);
    }
    for (int i = pick(0, 12); i > 0; --i) {
      background.set(pick(0, width - 1), pick(0, height - 1),
                     Cell{glyph_set[pick(0, 7)], static_cast<df::Color>(pick(0, 7))});
    }
    if (frame % 50 == 10) drawText(background, 0, pick(0, height - 1), std::string(width, '='), df::GREEN);
    if (frame % 50 == 30) drawText(background, pick(0, 10), pick(0, height - 1), std::string(20, ' '), df::WHITE);
    fx = std::max(-2, std::min(width - 3, fx + pick(-2, 2)));
    fy = std::max(0, std::min(height - 3, fy + pick(-1, 1)));
    CellGrid grid = background;
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; i < 5; ++i) {
        int x = fx + i;
        if (x >= 0 && x < width) grid.set(x, fy + r, Cell{figure[r][static_cast<size_t>(i)], df::CYAN});
      }
    }
    if (c.monochrome) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) grid.set(x, y, Cell{grid.get(x, y).ch, df::WHITE});
      }
    }
    if (frame % 97 == 96) renderer.invalidate();
    model.feed(renderer.render(grid, df::BLACK));
    expectShows(model, grid, c.origin_x, c.origin_y, columns, rows, "frame " + std::to_string(frame));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RandomFrames,
    ::testing::Values(RandomCase{"Centred", 3, 2, false}, RandomCase{"CentredWithRepeat", 3, 2, true},
                      RandomCase{"WiderOnly", 3, 0, false}, RandomCase{"WiderOnlyWithRepeat", 3, 0, true},
                      RandomCase{"ExactFit", 0, 0, false}, RandomCase{"ExactFitWithRepeat", 0, 0, true},
                      RandomCase{"Monochrome", 3, 2, false, true},
                      RandomCase{"MonochromeExactFitWithRepeat", 0, 0, true, true},
                      RandomCase{"Resized", 3, 2, false, false, true},
                      RandomCase{"ResizedExactFitWithRepeat", 0, 0, true, false, true},
                      RandomCase{"ResizedMonochrome", 3, 0, true, true, true},
                      RandomCase{"CentredWithTabs", 3, 2, false, false, false, true},
                      RandomCase{"MonochromeExactFitWithTabsAndRepeat", 0, 0, true, true, false, true},
                      RandomCase{"ResizedMonochromeWithTabs", 3, 0, false, true, true, true}),
    [](const ::testing::TestParamInfo<RandomCase>& info) { return std::string(info.param.name); });

}  // namespace
