// Tests of drawing into the cell grid: rounding of positions to cells, frame placement,
// transparency, clipping, string justification, the view offset and drawing by altitude.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "df/DisplayManager.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;

TEST(ToCellTest, RoundsToTheNearestCellHalvesUp) {
  struct {
    float value;
    int cell;
  } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.5f, 2}, {2.5f, 3}, {-0.5f, 0},
               {-0.51f, -1}, {-1.5f, -1}, {13.333f, 13}, {79.6f, 80}};
  for (const auto& c : cases) EXPECT_EQ(c.cell, df::toCell(c.value)) << c.value;
}

class DrawingTest : public EngineTest {
 protected:
  df::DisplayManager& display = df::DisplayManager::getInstance();
  std::string row(int y) const { return display.getGrid().rowText(y).substr(0, 12); }
};

TEST_F(DrawingTest, FramesAreCentredOnThePositionWithTheirTopLeftRounded) {
  struct Case {
    const char* name;
    int w, h;
    df::Vector pos;
    int left, top;
  } cases[] = {
      {"odd width on a whole cell", 3, 1, df::Vector(5, 2), 4, 2},       // toCell(3.5) = 4
      {"even width on a whole cell", 4, 2, df::Vector(5, 2), 3, 1},      // toCell(3) = 3
      {"odd width half way", 3, 3, df::Vector(5.5f, 2.5f), 4, 1},        // toCell(4.0), toCell(1.0)
      {"even width just under half", 2, 1, df::Vector(5.49f, 2), 4, 2},  // toCell(4.49) = 4
      {"even width at half", 2, 1, df::Vector(5.5f, 2), 5, 2},           // toCell(4.5) = 5
  };
  for (const Case& c : cases) {
    display.swapBuffers();  // a blank grid
    df::Frame frame(c.w, c.h, std::string(static_cast<size_t>(c.w * c.h), '#'));
    ASSERT_EQ(0, display.drawFrame(c.pos, frame, df::RED, 0)) << c.name;
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 12; ++x) {
        bool inside = x >= c.left && x < c.left + c.w && y >= c.top && y < c.top + c.h;
        EXPECT_EQ(inside ? '#' : ' ', display.getGrid().get(x, y).ch) << c.name << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(df::RED, display.getGrid().get(c.left, c.top).color) << c.name;
  }
  EXPECT_EQ(-1, display.drawFrame(df::Vector(1, 1), df::Frame(), df::RED, 0));
}

TEST_F(DrawingTest, TransparencyAndBlanks) {
  df::Frame frame(3, 1, "a b");
  display.drawString(df::Vector(0, 0), "xxxxxx", df::LEFT_JUSTIFIED, df::WHITE);
  display.drawString(df::Vector(0, 1), "xxxxxx", df::LEFT_JUSTIFIED, df::WHITE);
  display.drawFrame(df::Vector(2, 0), frame, df::BLUE, 0);    // blanks overwrite
  display.drawFrame(df::Vector(2, 1), frame, df::BLUE, ' ');  // blanks show what is behind
  display.drawFrame(df::Vector(5, 1), frame, df::BLUE, 'a');
  EXPECT_EQ("xa bxx      ", row(0));
  EXPECT_EQ("xaxbx b     ", row(1));
}

// An opaque frame is drawn from cells made once for its colour: a frame drawn in another
// colour, or whose text is shorter than its size, still gets every cell right.
TEST_F(DrawingTest, OpaqueFramesTakeEachDrawsColourAndFillShortTextWithBlanks) {
  df::Frame frame(3, 2, "abcd");  // the last two cells have no text: blanks
  display.drawString(df::Vector(0, 0), "xxxxxxxxxx", df::LEFT_JUSTIFIED, df::WHITE);
  display.drawString(df::Vector(0, 1), "xxxxxxxxxx", df::LEFT_JUSTIFIED, df::WHITE);
  display.drawFrame(df::Vector(1.5f, 1), frame, df::RED, 0);
  display.drawFrame(df::Vector(5.5f, 1), frame, df::GREEN, 0);
  display.drawFrame(df::Vector(8.5f, 1), frame, df::RED, 0);
  EXPECT_EQ("abcxabcabc  ", row(0));
  EXPECT_EQ("d  xd  d    ", row(1));
  const df::Color expected[] = {df::RED, df::RED, df::RED, df::WHITE, df::GREEN, df::GREEN, df::GREEN, df::RED};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(expected[x], display.getGrid().get(x, 0).color) << x;
    EXPECT_EQ(expected[x], display.getGrid().get(x, 1).color) << x;
  }
}

TEST_F(DrawingTest, ClippedAtTheGridEdges) {
  df::Frame frame(3, 3, "123456789");
  display.drawFrame(df::Vector(0, 0), frame, df::WHITE, 0);
  display.drawFrame(df::Vector(79, 23), frame, df::WHITE, 0);
  EXPECT_EQ("56", display.getGrid().rowText(0).substr(0, 2));
  EXPECT_EQ("89", display.getGrid().rowText(1).substr(0, 2));
  EXPECT_EQ("12", display.getGrid().rowText(22).substr(78, 2));
  EXPECT_EQ("45", display.getGrid().rowText(23).substr(78, 2));
  EXPECT_EQ(80, display.getHorizontal());
  EXPECT_EQ(24, display.getVertical());
}

TEST_F(DrawingTest, StringJustification) {
  display.drawString(df::Vector(6, 0), "abcd", df::CENTER_JUSTIFIED, df::WHITE);   // toCell(4)
  display.drawString(df::Vector(6, 1), "abc", df::CENTER_JUSTIFIED, df::WHITE);    // toCell(4.5)
  display.drawString(df::Vector(6, 2), "abc", df::LEFT_JUSTIFIED, df::WHITE);
  display.drawString(df::Vector(6, 3), "abc", df::RIGHT_JUSTIFIED, df::WHITE);
  display.drawCh(df::Vector(1.6f, 4.4f), '*', df::YELLOW);
  EXPECT_EQ("    abcd    ", row(0));
  EXPECT_EQ("     abc    ", row(1));
  EXPECT_EQ("      abc   ", row(2));
  EXPECT_EQ("   abc      ", row(3));
  EXPECT_EQ("  *         ", row(4));
  EXPECT_EQ(df::YELLOW, display.getGrid().get(2, 4).color);
}

TEST_F(DrawingTest, TheViewCornerIsSubtracted) {
  df::WorldManager::getInstance().setView(df::Box(df::Vector(10, 5), 80, 24));
  display.drawCh(df::Vector(12, 6), 'v', df::WHITE);
  EXPECT_EQ('v', display.getGrid().get(2, 1).ch);
}

TEST_F(DrawingTest, ObjectsDrawByAltitudeAndShowAfterSwap) {
  auto low = enginetest::makeSprite(1, 1, 1, 'L');
  auto high = enginetest::makeSprite(1, 1, 1, 'H');
  auto* top = new TestObject;  // created first, drawn last
  top->setSprite(high.get());
  top->setAltitude(3);
  top->setPosition(df::Vector(4, 4));
  auto* bottom = new TestObject;
  bottom->setSprite(low.get());
  bottom->setAltitude(1);
  bottom->setPosition(df::Vector(4, 4));
  auto* hidden = new TestObject;
  hidden->setSprite(low.get());
  hidden->setPosition(df::Vector(6, 4));
  hidden->setActive(false);
  step();
  EXPECT_EQ("    H       ", shownRow(4).substr(0, 12));
  EXPECT_EQ(display.getShownGrid(), parts.screen->lastFrame());
  EXPECT_EQ(std::string(80, ' '), display.getGrid().rowText(4));  // the next grid starts blank
  EXPECT_EQ(-1, top->setAltitude(5));
  EXPECT_EQ(-1, top->setAltitude(-1));
  EXPECT_EQ(3, top->getAltitude());
}

// Frames drawn with drawing off leave the grid blank and carry no notices, yet every sprite
// animates exactly as when drawn: the frame after them, drawn, is the one a drawn run shows.
TEST_F(DrawingTest, WithDrawingOffNothingIsDrawnAndSpritesStillAnimate) {
  auto sprite = enginetest::makeSprite(1, 1, 5, 'a');
  auto* slow = new TestObject;
  slow->setSprite(sprite.get());
  slow->setSpriteSlowdown(3);
  slow->setPosition(df::Vector(2, 2));
  auto* fast = new TestObject;
  fast->setSprite(sprite.get());
  fast->setPosition(df::Vector(5, 2));
  df::GameManager& game = df::GameManager::getInstance();
  const long presented = parts.screen->framesPresented();
  display.setDrawing(false);
  for (int i = 0; i < 7; ++i) {
    game.step(false);
    display.drawString(df::Vector(8, 2), "text", df::LEFT_JUSTIFIED, df::WHITE);
    display.drawCh(df::Vector(9, 3), '#', df::WHITE);
    display.allowFrontEndNotices();
  }
  EXPECT_TRUE(display.getGrid() == df::CellGrid(display.getHorizontal(), display.getVertical()));
  EXPECT_EQ(parts.screen->framesPresented(), presented);
  EXPECT_EQ(slow->getSpriteIndex(), 7 / 3);
  EXPECT_EQ(slow->getSpriteSlowdownCount(), 7 % 3);
  EXPECT_EQ(fast->getSpriteIndex(), 7 % 5);
  display.setDrawing(true);
  EXPECT_TRUE(display.isDrawing());
  step();
  // The eighth frame shows the sprites where eight drawn frames put them: indices 2 and 7 % 5.
  EXPECT_EQ("  c  c    ", shownRow(2).substr(0, 10));
  EXPECT_EQ(parts.screen->framesPresented(), presented + 1);
}

// Counts the calls of draw(), drawing as the base does.
class CountingObject : public TestObject {
 public:
  int draws = 0;
  int draw() override {
    ++draws;
    return df::Object::draw();  // NOLINT(bugprone-parent-virtual-call)
  }
};

// With drawing off no object is asked to draw; the active ones animate on a running frame, none
// on a paused one (as a paused drawn frame leaves them), and an inactive one never.
TEST_F(DrawingTest, WithDrawingOffObjectsAreNotAskedToDrawAndPausedFramesHoldTheAnimation) {
  auto sprite = enginetest::makeSprite(1, 1, 4, 'a');
  auto* shown = new CountingObject;
  shown->setSprite(sprite.get());
  shown->setSpriteSlowdown(1);
  auto* idle = new CountingObject;
  idle->setSprite(sprite.get());
  idle->setSpriteSlowdown(1);
  idle->setActive(false);
  df::GameManager& game = df::GameManager::getInstance();
  struct Case {
    const char* name;
    bool drawing;
    bool paused;
    int shown_index;  // after the frame
    int draws;        // of `shown`, in all
  } cases[] = {
      {"drawn", true, false, 1, 1},
      {"undrawn", false, false, 2, 1},
      {"undrawn and paused", false, true, 2, 1},
      {"drawn and paused", true, true, 2, 2},
      {"undrawn again", false, false, 3, 2},
  };
  for (const Case& c : cases) {
    display.setDrawing(c.drawing);
    game.setPaused(c.paused);
    game.step(c.drawing);
    EXPECT_EQ(c.shown_index, shown->getSpriteIndex()) << c.name;
    EXPECT_EQ(c.draws, shown->draws) << c.name;
    EXPECT_EQ(0, idle->getSpriteIndex()) << c.name;
    EXPECT_EQ(0, idle->draws) << c.name;
  }
  game.setPaused(false);
  display.setDrawing(true);
}

}  // namespace
