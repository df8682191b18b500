// The game-over screen: the arena cleared and the loser removed at once, the winner frozen at
// the top centre, the music switched, its time on screen, and the title screen back afterwards.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "character/Laser.h"
#include "character/Character.h"
#include "df/EventKeyboard.h"
#include "df/EventStep.h"
#include "df/EventView.h"
#include "df/GameManager.h"
#include "df/Music.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "match/EventScore.h"
#include "flow/GameOver.h"
#include "flow/GameStart.h"
#include "flow/Points.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

// The title screen object outlives a match and is only switched off while one runs, so this lookup
// works before, during and after a game. The cast relies on the type string alone.
GameStart* title(const GameWorld& game) { return static_cast<GameStart*>(game.only("GameStart")); }

// Starts a match with F1 and lets the cats fall for a few frames.
void startMatch(GameWorld& game) {
  // The key takes effect only once a frame runs: the first of the five steps builds the match, and
  // the other four let the cats fall.
  game.tap(df::Keyboard::F1);
  game.step(5);
}

// Gives a player the ten points that win, as ten stomps would.
void win(int player) {
  // The events go straight to the world manager without running a frame. The tenth one creates the
  // GameOver object before this returns, so a caller sees the state just after its constructor,
  // with removed objects marked but not yet deleted.
  for (int i = 0; i < 10; i++) {
    EventScore event(player);
    df::WorldManager::getInstance().onEvent(&event);
  }
}

// Gives null when no cat has that number, as for the loser once the frame after the win has
// deleted it. Tests that dereference the result assert on it first.
Character* catOf(const GameWorld& game, int player) {
  for (Character* p_cat : game.all<Character>("Character")) {
    if (p_cat->getPlayer() == player) return p_cat;
  }
  return nullptr;
}

// The picture file with the given number of frames, 9 x 3, "P<n> WINS" in the middle row.
std::string picture(int player, int frames) {
  // The player number must have one digit: "#P1 WINS#" then fills exactly the nine columns that
  // the header declares. Player 1 with 2 frames gives the header, two identical three-row frames
  // and the closing end line.
  std::ostringstream text;
  text << "frames " << frames << "\nwidth 9\nheight 3\n";
  for (int i = 0; i < frames; i++) text << "frame\n#########\n#P" << player << " WINS#\n#########\n";
  text << "end\n";
  return text.str();
}

// A readable summary of every object: type, position, activity and the fields that matter.
std::string describeWorld(const GameWorld& game) {
  // The text holds no ids or addresses, so two matches built from different objects can give equal
  // strings. Objects are written in the order the world lists them, so a changed order shows up as
  // a difference too.
  std::ostringstream text;
  for (df::Object* p_o : game.objects()) {
    text << p_o->getType() << " (" << p_o->getPosition().getX() << "," << p_o->getPosition().getY()
         << ") active " << p_o->isActive();
    if (p_o->getType() == "Character") {
      Character* p_cat = static_cast<Character*>(p_o);
      text << " player " << p_cat->player << " facing " << p_cat->facing << " state " << p_cat->state
           << " power " << p_cat->power << " airborne " << p_cat->airborne << " run_speed "
           << p_cat->run_speed << " leaves " << p_cat->leaves_death_effect;
    }
    // The score displays report their type as "ViewObject", which is what makes this cast right.
    // The game-over screen has a type of its own, "GameOver", and does not come through here.
    if (p_o->getType() == "ViewObject") {
      Points* p_points = static_cast<Points*>(p_o);
      text << " player " << p_points->player << " value " << p_points->getValue() << " label '"
           << p_points->getViewString() << "' location " << p_points->getLocation();
    }
    text << "\n";
  }
  return text.str();
}

}  // namespace

// Checks the clearing in two stages: straight after the winning point, when the loser and the
// blocks are only marked for deletion, and one frame later, when they are gone without a death
// effect or sound.
TEST(GameOver, ClearsTheArenaAndTheLoserFreezingTheWinner) {
  for (int winner : {1, 2}) {
    SCOPED_TRACE(winner);
    GameWorld game(GameWorldOptions::title());
    ASSERT_TRUE(game.started());
    startMatch(game);
    Character* p_winner = catOf(game, winner);
    // With players numbered 1 and 2, 3 - winner is the other one: 3 - 1 = 2 and 3 - 2 = 1.
    Character* p_loser = catOf(game, 3 - winner);
    ASSERT_NE(p_winner, nullptr);
    ASSERT_NE(p_loser, nullptr);

    win(winner);
    GameOver* p_screen = static_cast<GameOver*>(game.only("GameOver"));
    ASSERT_NE(p_screen, nullptr);
    EXPECT_EQ(p_screen->winner, winner);
    EXPECT_EQ(game.logCount("GameOver::GameOver(): your jame's over"), 1);
    // Right after the constructor.
    EXPECT_EQ(p_winner->getPosition(), df::Vector(40, 5));
    EXPECT_EQ(p_winner->state, FIRING);
    // The flag must be off on both cats: the loser is about to be deleted, and the winner is
    // removed later without a stomp, so neither removal may look like a death.
    EXPECT_FALSE(p_winner->leaves_death_effect);
    EXPECT_FALSE(p_loser->leaves_death_effect);
    df::WorldManager& world = df::WorldManager::getInstance();
    EXPECT_TRUE(world.isMarked(p_loser));
    EXPECT_FALSE(world.isMarked(p_winner));
    for (df::Object* p_block : game.objectsOfType("Terrain_Platform")) EXPECT_TRUE(world.isMarked(p_block));
    for (df::Object* p_block : game.objectsOfType("Terrain_Wall")) EXPECT_TRUE(world.isMarked(p_block));

    // Empties the audio log, so that what is read below comes only from the frame in which the
    // loser is deleted.
    game.clearAudio();
    game.step(1);
    EXPECT_TRUE(game.objectsOfType("Terrain_Platform").empty());
    EXPECT_TRUE(game.objectsOfType("Terrain_Wall").empty());
    ASSERT_EQ(game.objectsOfType("Character").size(), 1u);
    EXPECT_EQ(catOf(game, winner), p_winner);
    EXPECT_TRUE(game.objectsOfType("DeathEffect").empty());
    for (const df::AudioAction& action : game.audio()) {
      EXPECT_EQ(action.label.find("death"), std::string::npos) << action.label;
    }
    // The score displays keep showing the final score.
    std::vector<Points*> displays = game.all<Points>("ViewObject");
    ASSERT_EQ(displays.size(), 2u);
    // The displays are listed in creation order, player one's first. For winner 1 the indexes are
    // 0 and 1, for winner 2 they are 1 and 0.
    EXPECT_EQ(displays[winner - 1]->getValue(), 10);
    EXPECT_EQ(displays[2 - winner]->getValue(), 0);
  }
}

TEST(GameOver, ShowsTheWinnersPictureInTheCentre) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startMatch(game);
  win(2);
  GameOver* p_screen = static_cast<GameOver*>(game.only("GameOver"));
  ASSERT_NE(p_screen, nullptr);
  ASSERT_NE(p_screen->getSprite(), nullptr);
  EXPECT_EQ(p_screen->getSprite()->getLabel(), "two_gameover");
  EXPECT_EQ(p_screen->getSpriteSlowdown(), 3);
  EXPECT_EQ(p_screen->getTransparency(), ' ');
  EXPECT_EQ(p_screen->getType(), "GameOver");
  EXPECT_EQ(p_screen->getLocation(), df::CENTER_CENTER);
  EXPECT_EQ(p_screen->getPosition(), df::Vector(40, 12));
  game.step(1);
  EXPECT_NE(game.row(12).find("#P2 WINS#"), std::string::npos) << game.screenText();
  // Only the picture: no label or value of the view object.
  EXPECT_EQ(game.row(11).find("#########"), game.row(12).find("#P2 WINS#"));
}

TEST(GameOver, SwitchesBackToTheTitleMusic) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startMatch(game);
  // Makes the MUSIC_STOPPED expected below a real change, not the state of a track that never
  // began.
  ASSERT_EQ(game.parts().audio->musicStatus("bgm music"), df::MUSIC_PLAYING);
  game.clearAudio();
  win(1);
  EXPECT_EQ(game.parts().audio->musicStatus("title music"), df::MUSIC_PLAYING);
  EXPECT_EQ(game.parts().audio->musicStatus("bgm music"), df::MUSIC_STOPPED);
  std::vector<std::string> music;
  for (const df::AudioAction& action : game.audio()) {
    if (action.music) music.push_back(action.label + " " + action.action);
  }
  // Sound effects were filtered out, so this compares the whole music log, order included: the
  // title track starts before the match track stops, and no other music action happens.
  EXPECT_EQ(music, (std::vector<std::string>{"title music play", "bgm music stop"}));
}

// The picture file is replaced by one of known length before the engine starts, so the expected
// time follows from it: 1 frame gives 50 steps, 2 frames give 100.
TEST(GameOver, StaysFiftyStepsPerPictureFrame) {
  for (int frames : {1, 2}) {
    SCOPED_TRACE(frames);
    GameWorldOptions options = GameWorldOptions::title();
    options.write = {{"sprites/one_gameover-spr.txt", picture(1, frames)}};
    GameWorld game(options);
    ASSERT_TRUE(game.started());
    startMatch(game);
    win(1);
    GameOver* p_screen = static_cast<GameOver*>(game.only("GameOver"));
    ASSERT_NE(p_screen, nullptr);
    EXPECT_EQ(p_screen->time_to_live, frames * 50);

    // shown counts the frames in which the picture was drawn, frames_run also the one whose update
    // deletes the screen. For a one-frame picture they end at 50 and 51, for two frames at 100 and
    // 101.
    int shown = 0;
    int frames_run = 0;
    // The bound of 1000 ends the loop if the screen never goes, so the test then fails on the
    // counts below and does not hang.
    while (!game.objectsOfType("GameOver").empty() && frames_run < 1000) {
      // Keys do not shorten it.
      if (frames_run == 10) game.tap(df::Keyboard::F1);
      game.step(1);
      frames_run++;
      if (game.row(12).find("#P1 WINS#") != std::string::npos) shown++;
    }
    EXPECT_EQ(shown, frames * 50);
    EXPECT_EQ(frames_run, frames * 50 + 1);  // deleted in the update of the frame after its last step
  }
}

TEST(GameOver, LeavesOnlyTheTitleScreenActiveAgain) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startMatch(game);
  Character* p_winner = catOf(game, 1);
  ASSERT_NE(p_winner, nullptr);
  // A laser still out when the screen ends goes too.
  Laser* p_laser = new Laser(p_winner, p_winner->getPosition(), df::Vector(1, 0));
  // Far longer than the screen lasts, so the laser cannot run out by itself and its removal must
  // come from the end of the screen.
  p_laser->time_to_live = 100000;
  win(1);
  game.step(1);
  EXPECT_FALSE(title(game)->isActive());
  // With the step above this makes 101 frames: 100 use up the time of the two-frame picture, and
  // the next update deletes the screen and what is left of the match.
  game.step(100);
  ASSERT_EQ(game.objects().size(), 1u) << describeWorld(game);
  EXPECT_EQ(game.objects()[0]->getType(), "GameStart");
  EXPECT_TRUE(game.objects()[0]->isActive());
  // Nothing of the match comes back later: no death effect, marker or new cat.
  game.step(30);
  EXPECT_EQ(game.objects().size(), 1u) << describeWorld(game);
  EXPECT_EQ(game.parts().audio->musicStatus("title music"), df::MUSIC_PLAYING);
}

// Compares snapshots taken right after each start(), before a frame can move anything. Calling
// start() directly puts both at the same point, so state left over from the first match would show
// as a difference.
TEST(GameOver, ASecondMatchStartsExactlyLikeTheFirst) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  GameStart* p_title = title(game);
  p_title->start();
  std::string first = describeWorld(game);

  game.step(5);
  win(2);
  game.step(101);
  ASSERT_EQ(game.objects().size(), 1u) << describeWorld(game);
  ASSERT_TRUE(p_title->isActive());

  game.clearAudio();
  p_title->start();
  EXPECT_EQ(describeWorld(game), first);
  EXPECT_EQ(game.parts().audio->musicStatus("bgm music"), df::MUSIC_PLAYING);
  // The match music was stopped, not paused, when the first match ended, so it begins again at 0.
  // The title music is paused and resumed instead.
  EXPECT_EQ(game.parts().audio->musicPosition("bgm music"), 0);
}

TEST(GameOver, F1HeldWhenTheTitleComesBackStartsTheNextMatch) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startMatch(game);
  win(1);
  // Halfway through the 100 steps of the screen, while the title screen is still inactive, so the
  // key press itself starts nothing.
  game.step(50);
  game.press(df::Keyboard::F1);  // pressed during the game-over screen and held
  game.step(1);
  EXPECT_TRUE(game.objectsOfType("Terrain_Platform").empty());
  // The screen (2 frames: 100 steps) goes in the update of frame 101 after its creation;
  // the held F1 reaches the title screen in the next frame's input.
  while (!game.objectsOfType("GameOver").empty()) game.step(1);
  // In the frame that removes the screen the title is active again, but that frame's input has
  // already gone by, so there is no match yet. One more frame must build it.
  EXPECT_TRUE(title(game)->isActive());
  EXPECT_TRUE(game.objectsOfType("Terrain_Platform").empty());
  game.step(1);
  EXPECT_EQ(game.objectsOfType("Terrain_Platform").size(), 7u);
  EXPECT_FALSE(title(game)->isActive());
}

// Without a sprite there is no frame count to multiply by 50, so the time is a fixed 200 steps.
// The constructor must still clear the arena and switch the music.
TEST(GameOver, MissingPictureStaysTwoHundredStepsAndStillEnds) {
  GameWorldOptions options = GameWorldOptions::title();
  options.remove = {"sprites/one_gameover-spr.txt"};
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  startMatch(game);
  win(1);
  GameOver* p_screen = static_cast<GameOver*>(game.only("GameOver"));
  ASSERT_NE(p_screen, nullptr);
  EXPECT_EQ(game.logCount("GameOver::GameOver(): Warning! Sprite 'gameover' not found"), 1);
  EXPECT_EQ(p_screen->getSprite(), nullptr);
  EXPECT_EQ(p_screen->time_to_live, 200);
  // Clearing and music happen as usual.
  game.step(1);
  EXPECT_TRUE(game.objectsOfType("Terrain_Platform").empty());
  EXPECT_EQ(game.parts().audio->musicStatus("title music"), df::MUSIC_PLAYING);
  // With the step above this makes 200, which uses up the time. The screen is then marked but
  // still listed, and the update of frame 201, below, deletes it.
  game.step(199);
  EXPECT_EQ(game.objectsOfType("GameOver").size(), 1u);
  game.step(1);
  EXPECT_TRUE(game.objectsOfType("GameOver").empty());
  EXPECT_TRUE(title(game)->isActive());
}

// The handler answers 0 for an event it ignores and 1 for a step it has used. Key and view events
// must leave both the countdown and the value as they were.
TEST(GameOver, EventHandlerTakesOnlySteps) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  // A Dragonfly object adds itself to the world when it is constructed, so the test neither
  // registers nor deletes it.
  GameOver* p_screen = new GameOver(1);
  int before = p_screen->time_to_live;
  df::EventStep step(1);
  df::EventKeyboard key(df::Keyboard::F3, df::KEY_PRESSED);
  df::EventView view("", 5, false);
  EXPECT_EQ(p_screen->eventHandler(&key), 0);
  EXPECT_EQ(p_screen->eventHandler(&view), 0);
  EXPECT_EQ(p_screen->getValue(), 0);
  EXPECT_EQ(p_screen->time_to_live, before);
  EXPECT_EQ(p_screen->eventHandler(&step), 1);
  EXPECT_EQ(p_screen->time_to_live, before - 1);
  EXPECT_FALSE(df::WorldManager::getInstance().isMarked(p_screen));
  // Sets up the last step: counting from 1 down to 0 marks the screen for deletion, which the
  // earlier step, with time left, must not do.
  p_screen->time_to_live = 1;
  p_screen->step();
  EXPECT_TRUE(df::WorldManager::getInstance().isMarked(p_screen));
}

TEST(GameOver, KeysDoNotEndItAndF3RemovesTheWinnerSilently) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startMatch(game);
  win(1);
  game.step(10);
  game.clearAudio();
  game.tap(df::Keyboard::F3);
  game.step(1);
  // F3 reaches the frozen winner, which goes without a death effect or death sound...
  EXPECT_TRUE(game.objectsOfType("Character").empty());
  game.step(10);
  EXPECT_TRUE(game.objectsOfType("DeathEffect").empty());
  EXPECT_TRUE(game.objectsOfType("Respawn").empty());
  for (const df::AudioAction& action : game.audio()) {
    EXPECT_EQ(action.label.find("death"), std::string::npos) << action.label;
  }
  // ...and neither quits the game nor shortens the screen, which still has its full time.
  EXPECT_FALSE(df::GameManager::getInstance().getGameOver());
  GameOver* p_screen = static_cast<GameOver*>(game.only("GameOver"));
  ASSERT_NE(p_screen, nullptr);
  // The steps so far are 10, then 1 with the key, then 10 more: 21 of the 100, leaving 79. One
  // frame beyond those 79 deletes the screen.
  EXPECT_EQ(p_screen->time_to_live, 100 - 21);
  game.step(p_screen->time_to_live + 1);
  EXPECT_TRUE(game.objectsOfType("GameOver").empty());
  EXPECT_TRUE(title(game)->isActive());
}

TEST(GameOver, TheTitleMusicResumesWhereItWasPaused) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  // Lets the title track run first. If it were paused at 0, resuming it and restarting it would
  // look the same.
  game.step(7);
  game.press(df::Keyboard::F1);
  game.step(1);
  df::NullAudio& audio = *game.parts().audio;
  ASSERT_EQ(audio.musicStatus("title music"), df::MUSIC_PAUSED);
  const long paused_at = audio.musicPosition("title music");
  EXPECT_GT(paused_at, 0);

  game.step(20);
  win(1);
  EXPECT_EQ(audio.musicStatus("title music"), df::MUSIC_PLAYING);
  // No frame has run since win(), so the position equals the paused one exactly, despite the 20
  // frames of match in between. The position counts frames, hence the + 3 below.
  EXPECT_EQ(audio.musicPosition("title music"), paused_at);
  game.step(3);
  EXPECT_EQ(audio.musicPosition("title music"), paused_at + 3);
}

TEST(GameOver, AKeyReleasedJustAfterTheTitleComesBackActsOnTheRelease) {
  // What each key must have done once its release is handled: F1 builds a match with its 7
  // platforms, F3 builds none and ends the game.
  struct Case {
    df::Keyboard::Key key;
    size_t platforms_after;
    bool quits;
  } cases[] = {{df::Keyboard::F1, 7, false}, {df::Keyboard::F3, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(df::Keyboard::keyName(c.key));
    GameWorld game(GameWorldOptions::title());
    ASSERT_TRUE(game.started());
    startMatch(game);
    win(1);
    game.step(50);
    game.press(c.key);  // pressed during the game-over screen, held to its end
    game.step(1);
    while (!game.objectsOfType("GameOver").empty()) game.step(1);
    ASSERT_TRUE(title(game)->isActive());
    EXPECT_TRUE(game.objectsOfType("Terrain_Platform").empty());
    EXPECT_FALSE(df::GameManager::getInstance().getGameOver());

    // Released in the first frame of the title screen: no held-down event comes after it.
    game.release(c.key);
    game.step(1);
    EXPECT_EQ(game.objectsOfType("Terrain_Platform").size(), c.platforms_after);
    EXPECT_EQ(df::GameManager::getInstance().getGameOver(), c.quits);
  }
}

// Firing keeps the cat's earlier state in saved_state and sets FIRING, and the game-over screen
// sets FIRING as well. The screen must leave saved_state alone, or the laser would give back
// FIRING when it runs out.
TEST(GameOver, TheFrozenWinnersLaserGivesItsSavedStateBackWhenItRunsOut) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startMatch(game);
  Character* p_winner = catOf(game, 1);
  ASSERT_NE(p_winner, nullptr);
  const int before = p_winner->state;
  // Were the cat already FIRING, the state given back could not be told from the frozen one.
  ASSERT_NE(before, FIRING);
  p_winner->fireLaser(1);
  Laser* p_laser = static_cast<Laser*>(game.only("Laser"));
  ASSERT_NE(p_laser, nullptr);

  win(1);
  EXPECT_EQ(p_winner->state, FIRING);
  EXPECT_EQ(p_winner->saved_state, before);
  EXPECT_FALSE(df::WorldManager::getInstance().isMarked(p_laser));
  // Stops one step short of the laser's end, so that the single frame after it must be the one
  // that restores the state.
  game.step(p_laser->time_to_live - 1);
  EXPECT_EQ(p_winner->state, FIRING);
  game.step(1);
  EXPECT_EQ(p_winner->state, before);
  EXPECT_EQ(p_winner->getPosition(), df::Vector(40, 5));
}
