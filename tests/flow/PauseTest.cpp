// Pausing and leaving a match: Esc or a lost focus pauses a match (nothing moves, no timer
// runs, the match music waits, a "PAUSED" box shows), Esc resumes, Enter ends the match and
// brings the title back as a finished match does; the title and game-over screens ignore
// Esc and Enter; keys let go during a pause are let go when play resumes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "character/Character.h"
#include "df/GameManager.h"
#include "df/Music.h"
#include "flow/GameOver.h"
#include "flow/GameStart.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

bool paused() { return df::GameManager::getInstance().isPaused(); }

Character* catOf(const GameWorld& game, int player) {
  for (Character* p_cat : game.all<Character>("Character")) {
    if (p_cat->player == player) return p_cat;
  }
  return nullptr;
}

// Everything that moves or counts in the world, one line per object.
std::string worldState(const GameWorld& game) {
  std::ostringstream out;
  for (df::Object* p_o : game.objects()) {
    out << p_o->getType() << " " << p_o->getId() << " " << p_o->getPosition().getX() << ","
        << p_o->getPosition().getY() << " " << p_o->getVelocity().getX() << "," << p_o->getVelocity().getY()
        << " frame " << p_o->getSpriteIndex() << "/" << p_o->getSpriteSlowdownCount();
    if (p_o->getType() == "Character") {
      const Character* c = static_cast<const Character*>(p_o);
      out << " state " << c->state << " power " << c->power << " charge " << c->charge_countdown << " jump "
          << c->jump_countdown;
    }
    out << "\n";
  }
  return out.str();
}

// A match with both cats landed, player one running right and charging a laser.
void startBusyMatch(GameWorld& game) {
  game.tap(df::Keyboard::F1);
  game.step(40);
  ASSERT_EQ(catOf(game, 1)->state, STANDING);
  game.press(df::Keyboard::D);
  game.press(df::Keyboard::F);
  game.step(3);
  ASSERT_EQ(catOf(game, 1)->power, CHARGING);
  ASSERT_GT(catOf(game, 1)->getVelocity().getX(), 0);
}

void tapAndStep(GameWorld& game, df::Keyboard::Key key) {
  game.tap(key);
  game.step(2);
}

}  // namespace

TEST(Pause, EscFreezesTheMatchUnderAPausedBoxAndEscResumesIt) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startBusyMatch(game);
  df::NullAudio& audio = *game.parts().audio;
  const std::string before = worldState(game);

  game.tap(df::Keyboard::ESCAPE);
  game.step(1);
  ASSERT_TRUE(paused());
  const long music_at = audio.musicPosition("bgm music");
  game.step(30);
  ASSERT_TRUE(paused());
  ASSERT_NE(game.only("PauseBox"), nullptr);
  const std::string screen = game.screenText();
  for (const char* words : {"PAUSED", "Esc  resume", "Enter  end match"}) {
    EXPECT_NE(screen.find(words), std::string::npos) << words << "\n" << screen;
  }
  // The world as it was, the box aside; the match music waits where it was.
  std::string now = worldState(game);
  now = now.substr(0, now.rfind("PauseBox"));
  EXPECT_EQ(now, before);
  EXPECT_EQ(audio.musicStatus("bgm music"), df::MUSIC_PAUSED);
  EXPECT_EQ(audio.musicPosition("bgm music"), music_at);

  const float x = catOf(game, 1)->getPosition().getX();
  tapAndStep(game, df::Keyboard::ESCAPE);
  EXPECT_FALSE(paused());
  EXPECT_TRUE(game.objectsOfType("PauseBox").empty());
  EXPECT_GT(catOf(game, 1)->getPosition().getX(), x) << "player one runs on";
  EXPECT_EQ(audio.musicStatus("bgm music"), df::MUSIC_PLAYING);
  EXPECT_EQ(game.screenText().find("PAUSED"), std::string::npos);
  // The charge started before the pause fires after 20 steps counted without the pause.
  game.step(20);
  EXPECT_FALSE(game.objectsOfType("Laser").empty());
}

// A key let go during the pause is let go when play resumes (the cat stops), and keys
// pressed during the pause do nothing while it lasts.
TEST(Pause, KeysDuringThePauseActOnlyWhenPlayResumes) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startBusyMatch(game);
  tapAndStep(game, df::Keyboard::ESCAPE);
  ASSERT_TRUE(paused());
  const std::string frozen = worldState(game);
  game.release(df::Keyboard::D);
  game.step(2);
  for (df::Keyboard::Key key : {df::Keyboard::W, df::Keyboard::Q, df::Keyboard::I, df::Keyboard::F3}) {
    tapAndStep(game, key);
  }
  EXPECT_EQ(worldState(game), frozen);
  tapAndStep(game, df::Keyboard::ESCAPE);
  game.step(5);
  Character* p_one = catOf(game, 1);
  ASSERT_NE(p_one, nullptr) << "F3 during the pause knocked nobody out";
  EXPECT_EQ(p_one->getVelocity().getX(), 0) << "D was let go during the pause";
  EXPECT_EQ(p_one->state, STANDING) << "W during the pause made no jump";
}

TEST(Pause, EnterWhilePausedEndsTheMatchAsAFinishedMatchEnds) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startBusyMatch(game);
  // Both cats knocked out just before the pause: their death effects would bring markers,
  // and the markers new cats, unless leaving clears them too.
  tapAndStep(game, df::Keyboard::F3);
  ASSERT_EQ(game.objectsOfType("DeathEffect").size(), 2u);
  tapAndStep(game, df::Keyboard::ESCAPE);
  ASSERT_TRUE(paused());
  game.clearAudio();
  game.press(df::Keyboard::RETURN);
  game.step(1);
  EXPECT_FALSE(paused());
  ASSERT_EQ(game.objects().size(), 1u) << worldState(game);
  GameStart* p_title = static_cast<GameStart*>(game.only("GameStart"));
  ASSERT_NE(p_title, nullptr);
  EXPECT_TRUE(p_title->isActive());
  df::NullAudio& audio = *game.parts().audio;
  EXPECT_EQ(audio.musicStatus("title music"), df::MUSIC_PLAYING);
  EXPECT_EQ(audio.musicStatus("bgm music"), df::MUSIC_STOPPED);
  for (const df::AudioAction& action : game.audio()) EXPECT_TRUE(action.music) << action.label;
  game.release(df::Keyboard::RETURN);
  game.step(100);
  EXPECT_EQ(game.objects().size(), 1u) << "nothing of the match comes back:\n" << worldState(game);
  EXPECT_EQ(game.screenText().find("PAUSED"), std::string::npos);
  // And the next match starts as the first one did.
  tapAndStep(game, df::Keyboard::F1);
  EXPECT_EQ(game.objectsOfType("Character").size(), 2u);
  EXPECT_FALSE(p_title->isActive());
}

// Esc and Enter, and a lost focus, do nothing on the title screen or the game-over screen.
TEST(Pause, TheTitleAndGameOverScreensIgnoreEscAndEnter) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  for (df::Keyboard::Key key : {df::Keyboard::ESCAPE, df::Keyboard::RETURN, df::Keyboard::FOCUSLOST}) {
    tapAndStep(game, key);
    EXPECT_FALSE(paused()) << df::Keyboard::keyName(key);
    EXPECT_EQ(game.objects().size(), 1u);
  }
  tapAndStep(game, df::Keyboard::F1);
  new GameOver(1);
  game.step(1);
  const int time_to_live = game.all<GameOver>("GameOver")[0]->time_to_live;
  for (df::Keyboard::Key key : {df::Keyboard::ESCAPE, df::Keyboard::RETURN, df::Keyboard::FOCUSLOST}) {
    tapAndStep(game, key);
    EXPECT_FALSE(paused()) << df::Keyboard::keyName(key);
  }
  ASSERT_EQ(game.objectsOfType("GameOver").size(), 1u);
  EXPECT_EQ(game.all<GameOver>("GameOver")[0]->time_to_live, time_to_live - 6) << "it kept counting";
}

// The window losing the focus pauses a match; losing it again while paused does not resume.
TEST(Pause, ALostFocusPausesAMatchAndOnlyEscResumes) {
  GameWorld game(GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  startBusyMatch(game);
  game.press(df::Keyboard::FOCUSLOST);
  game.release(df::Keyboard::FOCUSLOST);
  game.step(1);
  ASSERT_TRUE(paused());
  game.press(df::Keyboard::FOCUSLOST);
  game.release(df::Keyboard::FOCUSLOST);
  game.step(3);
  EXPECT_TRUE(paused());
  EXPECT_EQ(game.objectsOfType("PauseBox").size(), 1u);
  tapAndStep(game, df::Keyboard::ESCAPE);
  EXPECT_FALSE(paused());
}
