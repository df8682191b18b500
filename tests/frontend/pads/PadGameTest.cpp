// Gamepads in whole headless games: a pad starts a match from the title, pauses, resumes and
// leaves it, a lost pad pauses the match, the title lists the pad's buttons, and a match
// played with pads replays from its recording exactly, with no pad at all.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FakePads.h"
#include "GameWorld.h"
#include "character/Character.h"
#include "df/GameManager.h"
#include "df/PadRoster.h"
#include "flow/GameStart.h"
#include "app/Startup.h"
#include "pads/PadKeys.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

// The game on the headless front end, its keys behind a pad key source with a fake pad source.
GameWorldOptions withPads(padtest::FakePads** fake, const std::string& record_file = "") {
  GameWorldOptions options = GameWorldOptions::title();
  // Replaces the whole configuration, so the recording's name has to be set after it.
  options.config = configDefaults();
  options.config.record_file = record_file;
  // The lambda keeps a copy of the address of the test's own pointer and fills that pointer in
  // when it is called. The test's variable must therefore still exist when the game opens its
  // front end.
  options.wrap_front_end = [fake](df::FrontEnd front_end) {
    auto pads = std::make_unique<padtest::FakePads>();
    *fake = pads.get();
    // The pad key source takes over both the original keys and the fake pads. The test's pointer
    // was taken before the move and doesn't own the pads, so it is good for only as long as the
    // game keeps its keys.
    front_end.keys = std::make_unique<df::PadKeys>(std::move(front_end.keys), std::move(pads));
    return front_end;
  };
  return options;
}

// The title object stays in the world during a match, switched off, so finding it isn't enough: it
// has to be active too.
bool titleUp(const GameWorld& game) { return game.only("GameStart") && game.only("GameStart")->isActive(); }

// Each cat's place and state, one line a frame.
std::string cats(const GameWorld& game) {
  std::ostringstream line;
  // The frame number opens the line, so a replay that runs a frame early or late differs even when
  // the cats stand still. Positions are compared as printed, to the stream's default six
  // significant digits.
  line << game.frame();
  for (Character* p_cat : game.all<Character>("Character")) {
    line << " | " << p_cat->player << " " << p_cat->getPosition().getX() << "," << p_cat->getPosition().getY() << " "
         << p_cat->state << " " << p_cat->power;
  }
  return line.str();
}

// Holds a button for `frames` frames, then lets go of it for one.
void press(GameWorld& game, df::PadState& pad, df::Pad::Button button, int frames = 2) {
  // Sets the state the next poll will report, so nothing happens until the game steps. With the
  // default of 2 frames a press takes 3 steps in all, which the replay test below counts on.
  pad.buttons[button] = true;
  game.step(frames);
  pad.buttons[button] = false;
  game.step(1);
}

TEST(PadGame, SouthStartsAMatchStartPausesAndResumesAndSelectWithStartLeavesIt) {
  padtest::FakePads* fake = nullptr;
  GameWorld game(withPads(&fake));
  ASSERT_TRUE(game.started());
  fake->plug(0);
  game.step(1);
  press(game, fake->pad(0), df::Pad::SOUTH);
  ASSERT_FALSE(titleUp(game));
  EXPECT_EQ(game.objectsOfType("Character").size(), 2u);

  press(game, fake->pad(0), df::Pad::START);
  EXPECT_TRUE(df::GameManager::getInstance().isPaused());
  EXPECT_EQ(game.objectsOfType("PauseBox").size(), 1u);
  press(game, fake->pad(0), df::Pad::START);
  EXPECT_FALSE(df::GameManager::getInstance().isPaused());

  press(game, fake->pad(0), df::Pad::START);
  ASSERT_TRUE(df::GameManager::getInstance().isPaused());
  // Select goes down a frame before Start joins it, because Start by itself would resume the match
  // instead of leaving it.
  fake->pad(0).buttons[df::Pad::SELECT] = true;
  game.step(1);
  press(game, fake->pad(0), df::Pad::START);
  fake->pad(0).buttons[df::Pad::SELECT] = false;
  game.step(3);
  EXPECT_FALSE(df::GameManager::getInstance().isPaused());
  EXPECT_TRUE(titleUp(game));
  EXPECT_TRUE(game.objectsOfType("Character").empty());
}

// Against the computer the lone pad gets player one's seat and player two's stays empty. In a
// match started with Start, the lone pad plays player two, as the lost-pad test below shows.
TEST(PadGame, NorthStartsAgainstTheComputerAndTheLonePadThenPlaysPlayerOne) {
  padtest::FakePads* fake = nullptr;
  GameWorld game(withPads(&fake));
  ASSERT_TRUE(game.started());
  fake->plug(0);
  game.step(1);
  press(game, fake->pad(0), df::Pad::NORTH);
  ASSERT_FALSE(titleUp(game));
  game.step(1);
  ASSERT_NE(df::PadRoster::getInstance().seatOf(1), nullptr);
  EXPECT_EQ(df::PadRoster::getInstance().seatOf(2), nullptr);
}

TEST(PadGame, APadLostInAMatchPausesItAndTheTitleListsAConnectedPadsButtons) {
  padtest::FakePads* fake = nullptr;
  GameWorld game(withPads(&fake));
  ASSERT_TRUE(game.started());
  fake->plug(0, "Test Pad");
  game.step(2);
  // Taken while the title is still up; the match started below replaces what is on the screen.
  const std::string title = game.screenText();
  EXPECT_NE(title.find("PLAYER TWO (pad)"), std::string::npos) << title;
  EXPECT_NE(title.find("South or Up"), std::string::npos) << title;
  EXPECT_NE(title.find("LB  RB"), std::string::npos) << title;
  EXPECT_NE(title.find("PLAYER ONE"), std::string::npos) << "the keyboard's player keeps its keys";

  press(game, fake->pad(0), df::Pad::START);  // on the title: F1
  ASSERT_FALSE(titleUp(game));
  game.step(20);
  // The stick is held over when the pad goes away, so there is input to let go of at the moment of
  // the loss.
  fake->pad(0).stick_x = 1;
  game.step(3);
  fake->unplug(0);
  game.step(2);
  EXPECT_TRUE(df::GameManager::getInstance().isPaused());
  EXPECT_EQ(game.objectsOfType("PauseBox").size(), 1u);
  EXPECT_NE(game.screenText().find("was lost: player two's buttons are let go"), std::string::npos);
}

TEST(PadGame, AMatchPlayedWithTwoPadsReplaysFromItsRecordingWithNoPads) {
  std::vector<std::string> played;
  std::string recording;
  {
    padtest::FakePads* fake = nullptr;
    // The recording goes into this game's own folder, where it is read back below. The block ends
    // this game before the replay's world is made.
    GameWorld game(withPads(&fake, "pads.txt"));
    ASSERT_TRUE(game.started());
    fake->plug(0);
    fake->plug(1);
    game.step(1);
    press(game, fake->pad(0), df::Pad::SOUTH);
    ASSERT_FALSE(titleUp(game));
    // A seeded walk over both pads' buttons and sticks.
    unsigned seed = 99;
    // A fixed seed gives the same walk on each run. The unsigned product wraps by definition, and
    // the shift drops the low bits, which repeat soonest in this kind of generator.
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const df::Pad::Button buttons[] = {df::Pad::SOUTH, df::Pad::EAST, df::Pad::WEST,
                                       df::Pad::LEFTSHOULDER, df::Pad::RIGHTSHOULDER, df::Pad::DPADDOWN};
    for (int i = 0; i < 400; ++i) {
      for (int id = 0; id < 2; ++id) {
        df::PadState& pad = fake->pad(id);
        // Rolls 0 to 5 flip one of the six buttons, 7 moves the stick, and the other 13 of 20
        // leave the pad as it is, so buttons stay down for varying lengths of time.
        const unsigned roll = next() % 20;
        if (roll < 6) pad.buttons[buttons[roll]] = !pad.buttons[buttons[roll]];
        // 0 to 199 becomes -1.00 to 0.99; a draw of 150, for example, gives 0.5.
        if (roll == 7) pad.stick_x = static_cast<float>(next() % 200) / 100.0f - 1.0f;
      }
      game.step(1);
      played.push_back(cats(game));
    }
    // The game is shut down before the file is read, so the recording is no longer being written.
    game.shutDown();
    recording = testsupport::readFile(game.dir().path() + "/pads.txt");
  }
  ASSERT_GT(played.size(), 0u);

  GameWorldOptions plain = GameWorldOptions::title();
  // The same defaults as the recorded game, but with no front end wrapped around it: no pad source
  // is present, and what moves the cats has to come from the recorded keys.
  plain.config = configDefaults();
  GameWorld replay(plain);
  ASSERT_TRUE(replay.started());
  std::istringstream lines(recording);
  std::string line;
  int presses = 0;
  while (std::getline(lines, line)) {
    // Lines starting with '#' are the recording's header. Each other line holds a frame number, an
    // action and a key name.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    long frame = 0;
    std::string action, key;
    words >> frame >> action >> key;
    const df::Keyboard::Key k = df::Keyboard::keyFromName(key);
    ASSERT_NE(k, df::Keyboard::UNDEFINED_KEY) << line;
    if (action == "press") {
      // All keys are scheduled by frame number before the replay takes its first step, so each
      // acts in the frame it was recorded in.
      replay.pressAt(frame, k);
      ++presses;
    } else {
      replay.releaseAt(frame, k);
    }
  }
  EXPECT_GT(presses, 40) << "the pads' buttons were recorded as keys";
  // One step plus the three of press() makes 4, which brings the replay to the frame before the
  // first line in played.
  replay.step(4);  // the walk started after the frame the pads were seen in and south's three
  for (size_t i = 0; i < played.size(); ++i) {
    replay.step(1);
    // Stops at the first frame that differs, since the later ones would differ as a result of it
    // and hide where the replay went astray.
    ASSERT_EQ(cats(replay), played[i]) << "frame " << replay.frame();
  }
}

}  // namespace
