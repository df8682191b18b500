// The score event and the two score displays: placement, label and colour, counting only
// their own player, the winning tenth point and the points after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "df/CellGrid.h"
#include "df/EventStep.h"
#include "df/EventView.h"
#include "df/WorldManager.h"
#include "match/EventScore.h"
#include "flow/GameOver.h"
#include "flow/Points.h"

using testsupport::GameWorld;

namespace {

// The two displays as the arena set-up makes them.
struct Displays {
  Points* one;
  Points* two;
};

// Constructing a display puts it in the world: nothing here registers it, yet score() reaches it
// through the world manager. So a GameWorld must be started first. setPlayer() has to follow the
// constructor, which leaves place, label and colour at the view object's defaults.
Displays makeDisplays() {
  Displays d{new Points(1), new Points(2)};
  d.one->setPlayer(1);
  d.two->setPlayer(2);
  return d;
}

// Goes through the world manager, not a display's own handler, so both displays see each point and
// each must decide whether it counts. The value changes within the call, so tests can read it
// without stepping the game.
void score(int player, int times = 1) {
  for (int i = 0; i < times; i++) {
    EventScore event(player);
    df::WorldManager::getInstance().onEvent(&event);
  }
}

// The winning branch writes this text to the log. The tests count it to tell how often that branch
// ran, so it has to match the logged line to the last exclamation mark.
const char* const END_LINE = "Points::eventHandler(): END!!!";

}  // namespace

TEST(EventScore, CarriesTheScoreTypeAndPlayer) {
  for (int player : {1, 2}) {
    EventScore event(player);
    EXPECT_EQ(event.getType(), "score");
    EXPECT_EQ(event.getPlayer(), player);
    EXPECT_EQ(event.player, player);
  }
}

// A plain view object made beside the display supplies the expected location and position, so the
// test holds whatever those defaults are. The type stays "ViewObject", so a lookup by type has to
// use that name to find the displays.
TEST(Points, ConstructorLeavesTheViewObjectDefaults) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  df::ViewObject* p_plain = new df::ViewObject();
  Points* p_points = new Points(2);
  EXPECT_EQ(p_points->player, 2);
  EXPECT_EQ(p_points->winning_score, 10);
  EXPECT_EQ(p_points->getValue(), 0);
  EXPECT_EQ(p_points->getType(), "ViewObject");
  EXPECT_EQ(p_points->getLocation(), p_plain->getLocation());
  EXPECT_EQ(p_points->getPosition(), p_plain->getPosition());
  EXPECT_EQ(p_points->getViewString(), "");
  EXPECT_EQ(p_points->getColor(), df::WHITE);
  EXPECT_EQ(p_points->getSolidness(), df::SPECTRAL);
  EXPECT_EQ(p_points->getAltitude(), 4);
}

TEST(Points, SetPlayerPlacesLabelsAndColours) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  // The centres divide an 80-column screen into sixths: 80 / 6 is about column 13.3 for player
  // one, and 5 * 80 / 6 about 66.7 for player two.
  struct Case {
    int player;
    int location;
    const char* label;
    df::Color color;
    float x;
  } cases[] = {{1, df::TOP_LEFT, "Player 1: ", df::CYAN, 80.0f / 6},
               {2, df::TOP_RIGHT, "Player 2: ", df::RED, 5 * 80.0f / 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    Points* p_points = new Points(c.player);
    EXPECT_EQ(p_points->setPlayer(c.player), 1);
    EXPECT_EQ(p_points->player, c.player);
    EXPECT_EQ(p_points->getLocation(), c.location);
    EXPECT_EQ(p_points->getViewString(), c.label);
    EXPECT_EQ(p_points->getColor(), c.color);
    EXPECT_FLOAT_EQ(p_points->getPosition().getX(), c.x);
    EXPECT_FLOAT_EQ(p_points->getPosition().getY(), 1);
  }
}

TEST(Points, SetPlayerRefusesOtherNumbersButStoresThem) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  // A refused number returns -1 but still overwrites the player field; place, label and colour
  // stay as the constructor left them.
  for (int bad : {0, 3, -1}) {
    SCOPED_TRACE(bad);
    Points* p_points = new Points(1);
    // Read before the refused call, so the comparison below shows that the call moved nothing.
    int location = p_points->getLocation();
    EXPECT_EQ(p_points->setPlayer(bad), -1);
    EXPECT_EQ(p_points->player, bad);
    EXPECT_EQ(p_points->getLocation(), location);
    EXPECT_EQ(p_points->getViewString(), "");
    EXPECT_EQ(p_points->getColor(), df::WHITE);
  }
  // Such a display counts neither player's points.
  Points* p_odd = new Points(1);
  // With 3 stored, neither of the two points sent below matches, although the display was
  // constructed for player 1.
  p_odd->setPlayer(3);
  score(1);
  score(2);
  EXPECT_EQ(p_odd->getValue(), 0);
}

TEST(Points, DrawsLabelAndValueInsideDashLinesInItsColour) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Displays d = makeDisplays();
  // Unequal scores, 0 and 3, make a display that shows the other's value fail. The points go in
  // before the step because the step draws the frame that is read below.
  score(2, 3);
  game.step(1);

  struct Case {
    // The drawn text is a space, the label with its own trailing space, another space, the value
    // and a last space. " Player 1:  0 " is thus 14 characters, and the dash lines above and below
    // must be 14 long too.
    const char* text;
    df::Color color;
    bool left_half;
  } cases[] = {{" Player 1:  0 ", df::CYAN, true}, {" Player 2:  3 ", df::RED, false}};
  const df::CellGrid& grid = game.parts().screen->lastFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    size_t column = game.row(1).find(text);
    ASSERT_NE(column, std::string::npos) << game.screenText();
    EXPECT_EQ(column < 40, c.left_half);
    std::string dashes(text.size(), '-');
    EXPECT_EQ(game.row(0).substr(column, text.size()), dashes);
    EXPECT_EQ(game.row(2).substr(column, text.size()), dashes);
    for (size_t i = 0; i < text.size(); i++) {
      // The blanks inside the text must carry the colour as well, so this checks each cell of the
      // row and not just the letters.
      EXPECT_EQ(grid.get(static_cast<int>(column + i), 1).color, c.color) << i;
    }
  }
  EXPECT_EQ(d.one->getValue(), 0);
  EXPECT_EQ(d.two->getValue(), 3);
}

TEST(Points, EachDisplayCountsOnlyItsPlayer) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Displays d = makeDisplays();
  // The expected counts run on from step to step. Points for 3 and 0 leave both at 2 and 1, and
  // the last point, for player two, makes it 2 and 2.
  struct Step {
    int player;
    int one_after, two_after;
  } steps[] = {{2, 0, 1}, {1, 1, 1}, {1, 2, 1}, {3, 2, 1}, {0, 2, 1}, {2, 2, 2}};
  for (const Step& s : steps) {
    score(s.player);
    EXPECT_EQ(d.one->getValue(), s.one_after) << "after a point for " << s.player;
    EXPECT_EQ(d.two->getValue(), s.two_after) << "after a point for " << s.player;
  }
}

// The handler returns 0 even for a point it has counted, so its result can't tell a caller whether
// the score changed; getValue() can. Of the events tried here, the view event alone gives 1.
TEST(Points, EventHandlerResults) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Displays d = makeDisplays();
  EventScore mine(1);
  EventScore theirs(2);
  df::EventStep step(1);
  EXPECT_EQ(d.one->eventHandler(&mine), 0);
  EXPECT_EQ(d.one->getValue(), 1);
  EXPECT_EQ(d.one->eventHandler(&theirs), 0);
  EXPECT_EQ(d.one->eventHandler(&step), 0);
  EXPECT_EQ(d.one->getValue(), 1);
  // A view event naming the display's label is the base class's business.
  df::EventView view("Player 1: ", 5, false);
  EXPECT_EQ(d.one->eventHandler(&view), 1);
}

TEST(Points, TheTenthPointEndsTheMatchForThatPlayerOnly) {
  for (int winner : {1, 2}) {
    SCOPED_TRACE(winner);
    // A new world for each winner: the log count and the game-over screens must start from none,
    // as each pass expects exactly one of both.
    GameWorld game;
    ASSERT_TRUE(game.started());
    Displays d = makeDisplays();
    Points* p_winner = winner == 1 ? d.one : d.two;
    Points* p_loser = winner == 1 ? d.two : d.one;
    // Nine points each puts both displays one short of the winning score of 10, so the next point
    // decides, and the total of 18 shows that the scores aren't added together.
    score(1, 9);
    score(2, 9);
    EXPECT_EQ(d.one->getValue(), 9);
    EXPECT_EQ(d.two->getValue(), 9);
    EXPECT_TRUE(game.objectsOfType("GameOver").empty());
    EXPECT_EQ(game.logCount(END_LINE), 0);

    score(winner);
    EXPECT_EQ(p_winner->getValue(), 10);
    EXPECT_EQ(p_loser->getValue(), 9);
    EXPECT_EQ(game.logCount(END_LINE), 1);
    // No step has run since the tenth point, so the screen must have been made while the score
    // event was being handled.
    std::vector<GameOver*> screens = game.all<GameOver>("GameOver");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]->winner, winner);
    // The displays are left alone by the game-over screen.
    EXPECT_FALSE(df::WorldManager::getInstance().isMarked(d.one));
    EXPECT_FALSE(df::WorldManager::getInstance().isMarked(d.two));
  }
}

// Reaching ten doesn't latch: the win check passes again at 11, giving a second log line and a
// second screen. A change that tests for exactly 10, or that stops counting after a win, fails
// here.
TEST(Points, AnEleventhPointMakesAnotherGameOverScreen) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Displays d = makeDisplays();
  score(1, 10);
  ASSERT_EQ(game.objectsOfType("GameOver").size(), 1u);
  score(1);
  EXPECT_EQ(d.one->getValue(), 11);
  EXPECT_EQ(game.logCount(END_LINE), 2);
  std::vector<GameOver*> screens = game.all<GameOver>("GameOver");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1]->winner, 1);
}
