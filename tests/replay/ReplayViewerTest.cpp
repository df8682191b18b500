// The viewer's sound: heard at x1 only; at other speeds, paused and while seeking nothing plays
// and the music is held, and back at x1 the match's music plays again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "df/InputManager.h"
#include "df/KeyRecorder.h"
#include "flow/SavedTypes.h"
#include "replay/Recording.h"
#include "replay/ReplayAudio.h"
#include "replay/ReplayKeys.h"
#include "replay/ReplayViewer.h"

namespace {

// Sounds and music plays the real (headless) output was told, since the last call.
int playsHeard(testsupport::GameWorld& game, bool music) {
  int count = 0;
  for (const df::AudioAction& a : game.audio()) count += (a.music == music && a.action == "play") ? 1 : 0;
  return count;
}

TEST(ReplayViewerTest, SoundIsHeardAtNormalSpeedOnly) {
  ReplayAudio* p_audio = nullptr;
  testsupport::GameWorldOptions options = testsupport::GameWorldOptions::title();
  options.wrap_front_end = [&p_audio](df::FrontEnd front_end) {
    p_audio = ReplayAudio::wrap(front_end);
    return front_end;
  };
  testsupport::GameWorld game(options);
  ASSERT_TRUE(game.started());
  // Player one jumps every 20 frames of a match, for 600 frames.
  std::string text = df::RECORDING_MARK + "\n# seed 7\n1 press F1\n2 release F1\n";
  for (int frame = 40; frame < 600; frame += 20) {
    text += std::to_string(frame) + " press W\n" + std::to_string(frame + 2) + " release W\n";
  }
  text += "# end 600\n";
  Recording recording;
  std::string error;
  ASSERT_TRUE(Recording::parse(text, "jumps", recording, error)) << error;
  declareSavedTypes();
  ReplayKeys keys(recording);
  df::InputManager::getInstance().setKeySource(&keys);
  {
    ReplayViewer viewer(recording, keys, p_audio);
    ASSERT_TRUE(viewer.start(error)) << error;
    game.clearAudio();
    for (int i = 0; i < 120; ++i) viewer.tick();
    EXPECT_GT(playsHeard(game, false), 0) << "x1 plays the jumps";
    EXPECT_GT(playsHeard(game, true), 0) << "x1 plays the match's music";
    for (df::Keyboard::Key speed : {df::Keyboard::NUM1, df::Keyboard::NUM2, df::Keyboard::NUM4, df::Keyboard::NUM5}) {
      SCOPED_TRACE(df::Keyboard::keyName(speed));
      viewer.press(speed);
      game.clearAudio();
      for (int i = 0; i < 60; ++i) viewer.tick();
      EXPECT_EQ(playsHeard(game, false), 0);
      EXPECT_EQ(playsHeard(game, true), 0);
    }
    viewer.press(df::Keyboard::NUM3);
    EXPECT_EQ(playsHeard(game, true), 1) << "back at x1 the music plays again at once";
    viewer.press(df::Keyboard::SPACE);
    game.clearAudio();
    viewer.press(df::Keyboard::RIGHTARROW);  // a step while paused is not heard
    viewer.press(df::Keyboard::LEFTARROW);
    for (int i = 0; i < 30; ++i) viewer.tick();
    EXPECT_EQ(playsHeard(game, false), 0);
    viewer.press(df::Keyboard::SPACE);
    game.clearAudio();
    viewer.press(df::Keyboard::RIGHTARROW);  // a seek forward runs jumps unheard
    EXPECT_EQ(playsHeard(game, false), 0);
    EXPECT_GT(viewer.frame(), 300);
    for (int i = 0; i < 60; ++i) viewer.tick();
    EXPECT_GT(playsHeard(game, false), 0) << "playing on at x1 is heard again";
  }
  df::InputManager::getInstance().setKeySource(nullptr);
}

}  // namespace
