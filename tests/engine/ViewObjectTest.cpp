// Tests of view objects: defaults, the nine locations with and without a border,
// the drawn text and border lines, and "df::view" events.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "df/EventView.h"
#include "df/ViewObject.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;

// Checks where a view object places itself, what it draws there and how it answers view events.
// The tests run on the EngineTest fixture, which lets them step the engine and read the shown
// frame back row by row. Position follows from the view's size, the location and the border, and
// the expected numbers assume a view of 80 by 24 unless a test sets another.
class ViewObjectTest : public EngineTest {};

TEST_F(ViewObjectTest, Defaults) {
  auto* v = new df::ViewObject;
  EXPECT_EQ("ViewObject", v->getType());
  EXPECT_EQ(df::SPECTRAL, v->getSolidness());
  EXPECT_EQ(df::MAX_ALTITUDE, v->getAltitude());
  EXPECT_EQ(df::TOP_CENTER, v->getLocation());
  EXPECT_EQ(df::WHITE, v->getColor());
  EXPECT_TRUE(v->getBorder());
  EXPECT_TRUE(v->getDrawValue());
  EXPECT_EQ(0, v->getValue());
  EXPECT_EQ("", v->getViewString());
  // Half of 80 columns is 40, and row 1 leaves row 0 free for the upper border line.
  EXPECT_EQ(df::Vector(40, 1), v->getPosition());
}

TEST_F(ViewObjectTest, NineLocationsWithAndWithoutBorder) {
  // The columns are the centres of three equal thirds: 80/6 = 13.33, 40 and 5*80/6 = 66.67. A
  // border moves the top row from 0 to 1 and the bottom row from 23 to 22, to make room for its
  // outer line; the middle stays at 12.
  struct Case {
    int location;
    float x, y_border, y_plain;
  } cases[] = {
      {df::TOP_LEFT, 80.0f / 6.0f, 1, 0},          {df::TOP_CENTER, 40, 1, 0},
      {df::TOP_RIGHT, 5.0f * 80.0f / 6.0f, 1, 0},  {df::CENTER_LEFT, 80.0f / 6.0f, 12, 12},
      {df::CENTER_CENTER, 40, 12, 12},             {df::CENTER_RIGHT, 5.0f * 80.0f / 6.0f, 12, 12},
      {df::BOTTOM_LEFT, 80.0f / 6.0f, 22, 23},     {df::BOTTOM_CENTER, 40, 22, 23},
      {df::BOTTOM_RIGHT, 5.0f * 80.0f / 6.0f, 22, 23},
  };
  auto* v = new df::ViewObject;
  for (const Case& c : cases) {
    // The previous round ended without a border, so it has to come back before y_border can be
    // checked.
    v->setBorder(true);
    ASSERT_EQ(0, v->setLocation(c.location));
    EXPECT_EQ(c.location, v->getLocation());
    EXPECT_FLOAT_EQ(c.x, v->getPosition().getX()) << c.location;
    EXPECT_FLOAT_EQ(c.y_border, v->getPosition().getY()) << c.location;
    v->setBorder(false);  // re-places it
    EXPECT_FLOAT_EQ(c.x, v->getPosition().getX()) << c.location;
    EXPECT_FLOAT_EQ(c.y_plain, v->getPosition().getY()) << c.location;
  }
  // A location outside the nine is refused and changes nothing, so the last one the loop set
  // remains.
  EXPECT_EQ(-1, v->setLocation(9));
  EXPECT_EQ(-1, v->setLocation(-1));
  EXPECT_EQ(df::BOTTOM_RIGHT, v->getLocation());
}

TEST_F(ViewObjectTest, LocationsFollowTheViewSize) {
  df::WorldManager::getInstance().setView(df::Box(df::Vector(0, 0), 60, 30));
  auto* v = new df::ViewObject;
  v->setLocation(df::BOTTOM_RIGHT);
  // With a view of 60 by 30 the right-hand centre is 5*60/6 = 50, and the bordered bottom row is
  // 30 - 2 = 28.
  EXPECT_FLOAT_EQ(50.0f, v->getPosition().getX());
  EXPECT_FLOAT_EQ(28.0f, v->getPosition().getY());
  v->setLocation(df::CENTER_LEFT);
  EXPECT_FLOAT_EQ(10.0f, v->getPosition().getX());
  EXPECT_FLOAT_EQ(15.0f, v->getPosition().getY());
}

TEST_F(ViewObjectTest, DrawsLabelAndValueBetweenBorderLines) {
  auto* v = new df::ViewObject;
  v->setViewString("Player 1: ");
  v->setColor(df::CYAN);
  v->setLocation(df::TOP_LEFT);
  v->setValue(7);
  step();
  // " Player 1:  7 " is 14 long, centred on 13.33: starts at toCell(6.33) = 6.
  EXPECT_EQ("      --------------", shownRow(0).substr(0, 20));
  EXPECT_EQ("       Player 1:  7 ", shownRow(1).substr(0, 20));
  EXPECT_EQ("      --------------", shownRow(2).substr(0, 20));
  // Column 6 of row 1 holds the text's leading space, so the colour covers the padding as well as
  // the letters and the border.
  EXPECT_EQ(df::CYAN, parts.screen->lastFrame().get(6, 1).color);
  EXPECT_EQ(df::CYAN, parts.screen->lastFrame().get(6, 0).color);

  // Without the value the text is 12 long, so it starts at 13.33 - 6 = 7.33, in column 7, and the
  // P lands in column 8.
  v->setDrawValue(false);
  v->setBorder(false);  // top row 0 now
  step();
  EXPECT_EQ("        Player 1:   ", shownRow(0).substr(0, 20));  // " Player 1:  " at toCell(7.33)
  // Row 1 held the label in the frame before; each frame has to start clean for it to be blank
  // now.
  EXPECT_EQ(std::string(80, ' '), shownRow(1));
}

TEST_F(ViewObjectTest, ViewEventsSetOrAddToTheValueOfTheirLabel) {
  auto* points = new df::ViewObject;
  points->setViewString("Points");
  auto* lives = new df::ViewObject;
  lives->setViewString("Lives");
  df::WorldManager& world = df::WorldManager::getInstance();
  // The last argument chooses between replacing the value (false) and adding to it (true), so the
  // two events give 5 and then 5 + 3 = 8.
  df::EventView set("Points", 5, false);
  df::EventView add("Points", 3, true);
  EXPECT_EQ(2, world.onEvent(&set));  // both see it, one takes it
  EXPECT_EQ(1, points->eventHandler(&add));
  EXPECT_EQ(8, points->getValue());
  EXPECT_EQ(0, lives->getValue());
  // A label that does not match returns 0, for not handled, and leaves the value alone.
  EXPECT_EQ(0, lives->eventHandler(&add));
  df::Event other;
  other.setType("score");
  EXPECT_EQ(0, points->eventHandler(&other));
  EXPECT_EQ(8, points->getValue());
}

}  // namespace
