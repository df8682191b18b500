// The title screen: its picture, place and music, the keys it acts on (F1 starts one match,
// F3 quits, on press, hold or release) and what it reports for each event.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "df/EventKeyboard.h"
#include "df/EventStep.h"
#include "df/EventView.h"
#include "df/GameManager.h"
#include "df/Music.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"
#include "flow/GameStart.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

// The cast rests on the type name alone. A null result passes through it unchanged, which is why
// some tests check for null before using the title.
GameStart* title(const GameWorld& game) { return static_cast<GameStart*>(game.only("GameStart")); }

}  // namespace

TEST(TitleScreen, ShowsItsPictureInTheCentreAndPlaysTheTitleMusic) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  GameStart* p_title = title(game);
  ASSERT_NE(p_title, nullptr);
  ASSERT_NE(p_title->getSprite(), nullptr);
  EXPECT_EQ(p_title->getSprite()->getLabel(), "gamestart");
  EXPECT_EQ(p_title->getSpriteSlowdown(), 2);
  EXPECT_EQ(p_title->getPosition(), df::Vector(40, 12));
  EXPECT_EQ(p_title->getLocation(), df::CENTER_CENTER);
  EXPECT_EQ(p_title->getSolidness(), df::SPECTRAL);
  EXPECT_EQ(p_title->getAltitude(), 4);
  EXPECT_TRUE(p_title->isActive());

  df::ResourceManager& resources = df::ResourceManager::getInstance();
  // The title holds the resource manager's own music objects, so the pointers themselves are
  // compared. Both pieces are looked up at the start, though just one of them plays.
  EXPECT_EQ(p_title->title_music, resources.getMusic("title music"));
  EXPECT_EQ(p_title->bgm_music, resources.getMusic("bgm music"));
  // Exactly one audio action is expected, so showing the title must not stop the match music or
  // play a sound along the way.
  ASSERT_EQ(game.audio().size(), 1u);
  EXPECT_TRUE(game.audio()[0].music);
  EXPECT_EQ(game.audio()[0].label, "title music");
  EXPECT_EQ(game.audio()[0].action, "play");
  EXPECT_TRUE(game.audio()[0].loop);
  EXPECT_EQ(game.parts().audio->musicStatus("bgm music"), df::MUSIC_STOPPED);
}

TEST(TitleScreen, DrawsOnlyThePictureAnimatedEveryTwoSteps) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  // The picture is 11 x 3 centred on (40, 12): rows 11 to 13. Its first frame has '+' corners,
  // the second '*'.
  std::string corners;
  // A slowdown of 2 holds each picture for two steps, so six steps give two of the first, two of
  // the second and two of the first again: "++**++".
  for (int i = 0; i < 6; i++) {
    game.step(1);
    EXPECT_NE(game.row(12).find("[ POUNCE! ]"), std::string::npos) << game.screenText();
    // The picture is 11 wide around column 40, so its left edge is 40 - 5 = 35, and row 11 is its
    // top line. This picks out the top left corner.
    corners += game.row(11).substr(35, 1);
  }
  EXPECT_EQ(corners, "++**++");
  // The view object's text (label, value, "-" border) is never drawn.
  std::string screen = game.screenText();
  // The value is 0, which would show with a blank on each side if the view object drew itself. Row
  // 10, just above the picture, must be blank for the same reason.
  EXPECT_EQ(screen.find(" 0 "), std::string::npos);
  EXPECT_EQ(game.row(10).find_first_not_of(' '), std::string::npos);
}

TEST(TitleScreen, F1StartsAndF3QuitsOnPressHoldAndRelease) {
  struct Case {
    df::Keyboard::Key key;
    size_t platforms;  // 7 once a match has started
    bool quits;
  } cases[] = {{df::Keyboard::F1, 7, false}, {df::Keyboard::F3, 0, true}};
  for (const Case& c : cases) {
    // The title treats the three actions alike, so letting go of F1 or F3 acts just as pressing it
    // does.
    for (df::EventKeyboardAction action : {df::KEY_PRESSED, df::KEY_DOWN, df::KEY_RELEASED}) {
      SCOPED_TRACE(df::Keyboard::keyName(c.key) + " action " + std::to_string(action));
      // Each of the six combinations gets its own world, because a start switches the title off
      // and a quit sets the game-over flag, and either would spoil the next case.
      GameWorld game(GameWorldOptions::title());
      ASSERT_TRUE(game.started());
      GameStart* p_title = title(game);
      df::EventKeyboard key(c.key, action);
      // The handler is called directly and no step follows, so the platforms, the title's inactive
      // state and the quit flag must all be in place when it returns.
      EXPECT_EQ(p_title->eventHandler(&key), 1);
      EXPECT_EQ(game.objectsOfType("Terrain_Platform").size(), c.platforms);
      EXPECT_EQ(p_title->isActive(), c.platforms == 0);
      EXPECT_EQ(df::GameManager::getInstance().getGameOver(), c.quits);
    }
  }
}

TEST(TitleScreen, OtherKeysAreTakenAndDoNothingOtherEventsAreDeclined) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  GameStart* p_title = title(game);
  for (df::Keyboard::Key k : {df::Keyboard::F4, df::Keyboard::A, df::Keyboard::RETURN, df::Keyboard::ESCAPE}) {
    df::EventKeyboard key(k, df::KEY_PRESSED);
    // The result is 1 for any key tried here, used or not, so it means "taken" and not "acted on".
    // The step event below gets 0.
    EXPECT_EQ(p_title->eventHandler(&key), 1) << df::Keyboard::keyName(k);
  }
  df::EventStep step(1);
  EXPECT_EQ(p_title->eventHandler(&step), 0);
  // A view event naming its (empty) label is declined too, and leaves its value alone.
  df::EventView view("", 5, false);
  EXPECT_EQ(p_title->eventHandler(&view), 0);
  EXPECT_EQ(p_title->getValue(), 0);
  EXPECT_EQ(game.objects().size(), 1u);
  EXPECT_TRUE(p_title->isActive());
  EXPECT_FALSE(df::GameManager::getInstance().getGameOver());
}

TEST(TitleScreen, OnePressHeldDownStartsExactlyOneMatch) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  game.pressAt(2, df::Keyboard::F1);
  game.releaseAt(7, df::Keyboard::F1);  // held down in frames 2 to 6
  // Eight steps run past the release in frame 7. Since a hold and a release also start a match,
  // the title must stop acting once the press has started one, or the platforms would number 14 or
  // more instead of 7.
  game.step(8);
  EXPECT_EQ(game.objectsOfType("Terrain_Platform").size(), 7u);
  EXPECT_EQ(game.objectsOfType("Terrain_Wall").size(), 2u);
  // These are the two score displays, which keep the view object's type name.
  EXPECT_EQ(game.objectsOfType("ViewObject").size(), 2u);
  EXPECT_FALSE(title(game)->isActive());
}

// The key takes the whole way through the keyboard here instead of being handed to the title. The
// three idle steps first show that the loop doesn't end by itself.
TEST(TitleScreen, F3ThroughTheKeyboardEndsTheLoop) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  game.step(3);
  EXPECT_FALSE(df::GameManager::getInstance().getGameOver());
  game.press(df::Keyboard::F3);
  game.step(1);
  EXPECT_TRUE(df::GameManager::getInstance().getGameOver());
}

TEST(TitleScreen, MissingMusicIsSkipped) {
  GameWorldOptions options = GameWorldOptions::title();
  // Set before the world is built, since the game loads its resources as it starts. A missing file
  // must not stop the start; its music pointer is null instead.
  options.remove = {"sounds/title_music.ogg", "sounds/bgm_music.ogg"};
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  GameStart* p_title = title(game);
  ASSERT_NE(p_title, nullptr);
  EXPECT_EQ(p_title->title_music, nullptr);
  EXPECT_EQ(p_title->bgm_music, nullptr);
  // Start a match and switch the music the way the game-over screen does: nothing to play.
  p_title->start();
  p_title->playTitleMusic();
  p_title->stopBgmMusic();
  // Sounds are still allowed; just music actions are ruled out. The platform count then shows that
  // the match was set up in full without its music.
  for (const df::AudioAction& action : game.audio()) EXPECT_FALSE(action.music) << action.label;
  EXPECT_EQ(game.objectsOfType("Terrain_Platform").size(), 7u);
}
