// The replay's audio output: at x1 everything is heard; muted, no sound plays and the music is
// held; unmuted, each music is where the game has it (resumed, stopped, or started afresh),
// and every action the game asked for is noted either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "df/Music.h"
#include "df/ResourceManager.h"
#include "df/Sound.h"
#include "replay/ReplayAudio.h"

namespace {

class ReplayAudioTest : public ::testing::Test {
 protected:
  static testsupport::GameWorldOptions options(ReplayAudio** p_audio) {
    testsupport::GameWorldOptions o;
    o.wrap_front_end = [p_audio](df::FrontEnd front_end) {
      *p_audio = ReplayAudio::wrap(front_end);
      return front_end;
    };
    return o;
  }
  // What the real (headless) output was told, as "music|sound LABEL ACTION", since the last call.
  std::vector<std::string> heard(testsupport::GameWorld& game) {
    std::vector<std::string> out;
    for (const df::AudioAction& a : game.audio()) out.push_back((a.music ? "music " : "sound ") + a.label + " " + a.action);
    game.clearAudio();
    return out;
  }
};

TEST_F(ReplayAudioTest, MutedNothingIsHeardAndTheMusicComesBackAsTheGameHasIt) {
  ReplayAudio* p_audio = nullptr;
  testsupport::GameWorld game(options(&p_audio));
  ASSERT_TRUE(game.started());
  ASSERT_NE(p_audio, nullptr);
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  df::Music* title = resources.getMusic("title music");
  df::Music* bgm = resources.getMusic("bgm music");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(bgm, nullptr);
  title->play();
  game.clearAudio();

  p_audio->setMuted(true);
  EXPECT_EQ(heard(game), (std::vector<std::string>{"music title music pause"}));
  df::Sound* meow = resources.getSound("one_meow_1");
  ASSERT_NE(meow, nullptr);
  meow->play();
  title->pause();  // the game pauses the title music and plays the match music, unheard
  bgm->play();
  EXPECT_TRUE(heard(game).empty());
  p_audio->setMuted(false);
  EXPECT_EQ(heard(game), (std::vector<std::string>{"music bgm music play"}));

  // Stopped and played again while muted: it starts afresh, from its beginning.
  p_audio->setMuted(true);
  game.clearAudio();
  bgm->stop();
  bgm->play();
  p_audio->setMuted(false);
  EXPECT_EQ(heard(game), (std::vector<std::string>{"music bgm music stop", "music bgm music play"}));
  // Resumed where it was: the title music was paused by the game, so it stays paused.
  EXPECT_EQ(title->getStatus(), df::MUSIC_PAUSED);

  meow->play();
  EXPECT_EQ(heard(game), (std::vector<std::string>{"sound one_meow_1 play"}));
  std::vector<std::string> noted;
  for (const ReplaySound& s : p_audio->takeNotes()) noted.push_back(s.label + " " + s.action);
  EXPECT_EQ(noted, (std::vector<std::string>{"title music play", "one_meow_1 play", "title music pause",
                                             "bgm music play", "bgm music stop", "bgm music play", "one_meow_1 play"}));
}

}  // namespace
