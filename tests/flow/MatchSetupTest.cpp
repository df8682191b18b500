// Starting a match: the thirteen objects in their order and places, the cats facing each other,
// the title screen switched off and the music switched over; the cats follow the world's width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "character/Character.h"
#include "df/Music.h"
#include "flow/GameStart.h"
#include "flow/Points.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

// One expected object: the type string it reports and its position in the world.
struct Placed {
  std::string type;
  float x, y;
};

// The width is set explicitly because the cats' starting columns are derived from it.
GameWorldOptions titleOptions(int width = 80) {
  GameWorldOptions options = GameWorldOptions::title();
  options.config.window_horizontal_chars = width;
  return options;
}

// The new objects, after the title screen, in creation order.
std::vector<df::Object*> matchObjects(const GameWorld& game) {
  // The title screen was created first, so it is at index 0 and is dropped. In the result 0 to 6
  // are the platforms, 7 and 8 the walls, 9 and 10 the cats, 11 and 12 the score displays.
  std::vector<df::Object*> all = game.objects();
  EXPECT_FALSE(all.empty());
  EXPECT_EQ(all[0]->getType(), "GameStart");
  return std::vector<df::Object*>(all.begin() + 1, all.end());
}

}  // namespace

TEST(MatchSetup, CreatesTheArenaCatsAndDisplaysInOrderAtTheirPlaces) {
  GameWorld game(titleOptions());
  ASSERT_TRUE(game.started());
  GameStart* p_title = static_cast<GameStart*>(game.only("GameStart"));
  ASSERT_NE(p_title, nullptr);
  // Called directly, so no frame runs before the checks and the falling cats are still at their
  // starting height.
  p_title->start();

  // The list fixes the creation order as well as the places. The displays stand at one sixth and
  // five sixths of the 80 columns, about 13.33 and 66.67.
  const Placed expected[] = {
      {"Terrain_Platform", 10, 20}, {"Terrain_Platform", 20, 20}, {"Terrain_Platform", 30, 20},
      {"Terrain_Platform", 40, 20}, {"Terrain_Platform", 50, 20}, {"Terrain_Platform", 60, 20},
      {"Terrain_Platform", 70, 20}, {"Terrain_Wall", 4, 12},      {"Terrain_Wall", 76, 12},
      {"Character", 30, 5},         {"Character", 50, 5},
      {"ViewObject", 80.0f / 6, 1}, {"ViewObject", 5 * 80.0f / 6, 1},
  };
  std::vector<df::Object*> made = matchObjects(game);
  // A wrong count has to stop the test here, since the loop and the fixed indexes 9 to 12 below
  // rely on thirteen entries.
  ASSERT_EQ(made.size(), 13u);
  for (size_t i = 0; i < made.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(made[i]->getType(), expected[i].type);
    EXPECT_FLOAT_EQ(made[i]->getPosition().getX(), expected[i].x);
    EXPECT_FLOAT_EQ(made[i]->getPosition().getY(), expected[i].y);
    EXPECT_TRUE(made[i]->isActive());
  }

  Character* p_one = static_cast<Character*>(made[9]);
  Character* p_two = static_cast<Character*>(made[10]);
  EXPECT_EQ(p_one->player, 1);
  // 1 means facing right and 0 facing left, so player one at column 30 and player two at column 50
  // look at each other.
  EXPECT_EQ(p_one->facing, 1);
  EXPECT_EQ(p_two->player, 2);
  EXPECT_EQ(p_two->facing, 0);
  EXPECT_EQ(p_one->state, FALLING);
  EXPECT_EQ(p_two->state, FALLING);

  Points* p_one_points = static_cast<Points*>(made[11]);
  Points* p_two_points = static_cast<Points*>(made[12]);
  EXPECT_EQ(p_one_points->player, 1);
  EXPECT_EQ(p_two_points->player, 2);
  EXPECT_EQ(p_one_points->getValue(), 0);
  EXPECT_EQ(p_two_points->getValue(), 0);

  // The title screen stays, switched off.
  EXPECT_EQ(game.objectsOfType("GameStart").size(), 1u);
  EXPECT_FALSE(p_title->isActive());
}

TEST(MatchSetup, PausesTheTitleMusicAndPlaysTheMatchMusic) {
  GameWorld game(titleOptions());
  ASSERT_TRUE(game.started());
  game.step(1);
  // Drops whatever was logged before the key press, leaving only the actions that come with
  // starting the match.
  game.clearAudio();
  game.press(df::Keyboard::F1);
  game.step(1);

  EXPECT_EQ(game.parts().audio->musicStatus("title music"), df::MUSIC_PAUSED);
  EXPECT_EQ(game.parts().audio->musicStatus("bgm music"), df::MUSIC_PLAYING);
  std::vector<df::AudioAction> music;
  for (const df::AudioAction& action : game.audio()) {
    if (action.music) music.push_back(action);
  }
  ASSERT_EQ(music.size(), 2u);
  EXPECT_EQ(music[0].label, "title music");
  EXPECT_EQ(music[0].action, "pause");
  EXPECT_EQ(music[1].label, "bgm music");
  EXPECT_EQ(music[1].action, "play");
  EXPECT_TRUE(music[1].loop);
  // The match music must start in the very frame that handles F1, not a frame later.
  EXPECT_EQ(music[1].frame, game.frame());
}

TEST(MatchSetup, CatsStartAtTheWorldsCentreWhileBlocksStayPut) {
  // The cats stand 10 columns either side of half the width: 100 gives 50, so 40 and 60, and 81
  // gives 40.5, so 30.5 and 50.5 without rounding. The blocks have fixed places, so the last
  // platform stays at 70 and the right wall at 76 for each width.
  struct Case {
    int width;
    float one_x, two_x;
  } cases[] = {{80, 30, 50}, {100, 40, 60}, {81, 30.5f, 50.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    GameWorld game(titleOptions(c.width));
    ASSERT_TRUE(game.started());
    static_cast<GameStart*>(game.only("GameStart"))->start();
    std::vector<Character*> cats = game.all<Character>("Character");
    ASSERT_EQ(cats.size(), 2u);
    EXPECT_EQ(cats[0]->getPosition(), df::Vector(c.one_x, 5));
    EXPECT_EQ(cats[1]->getPosition(), df::Vector(c.two_x, 5));
    std::vector<df::Object*> platforms = game.objectsOfType("Terrain_Platform");
    ASSERT_EQ(platforms.size(), 7u);
    EXPECT_EQ(platforms.front()->getPosition(), df::Vector(10, 20));
    EXPECT_EQ(platforms.back()->getPosition(), df::Vector(70, 20));
    std::vector<df::Object*> walls = game.objectsOfType("Terrain_Wall");
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[1]->getPosition(), df::Vector(76, 12));
  }
}

TEST(MatchSetup, CatsAreDrawnFromTheirFirstStepFacingEachOther) {
  GameWorld game(titleOptions());
  ASSERT_TRUE(game.started());
  game.press(df::Keyboard::F1);
  // The first frame takes the key and builds the match. The second is the first one to begin with
  // the cats in the world, and they must be on the screen by its end.
  game.step(2);
  // Player one's top row reads "1>F", player two's "2<F": falling, facing each other.
  std::string screen = game.screenText();
  EXPECT_NE(screen.find("1>F"), std::string::npos) << screen;
  EXPECT_NE(screen.find("2<F"), std::string::npos) << screen;
  // The title picture is gone from the screen.
  EXPECT_EQ(screen.find("POUNCE!"), std::string::npos);
}
