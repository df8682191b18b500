// The computer's keys in the game's key path: recorded like a person's, so the recording alone
// replays the match; and a person's keys for the computer's cat never reach it.
#include "cpu/ComputerKeys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "InputScript.h"
#include "RealField.h"
#include "TempDir.h"
#include "character/Character.h"
#include "df/GameManager.h"
#include "flow/GameStart.h"

namespace {

using testsupport::GameWorld;

// The cast is unchecked and relies on the type string alone.
GameStart* titleOf(const GameWorld& game) { return static_cast<GameStart*>(game.only("GameStart")); }

// Gives nullptr when the player has no cat in the world at that moment, so callers must check the
// result.
Character* catOf(const GameWorld& game, int player) {
  for (Character* p_cat : game.all<Character>("Character")) {
    if (p_cat->player == player) return p_cat;
  }
  return nullptr;
}

// A computer seat that keeps its hands still.
class StillHands : public Controller {
 public:
  // Adds no key presses, so any movement of its cat would have to come from somewhere else.
  explicit StillHands(int player) : m_player(player) {}
  int player() const override { return m_player; }
  void play(const FieldView&, std::vector<KeyPress>&) override {}
  void letGo(std::vector<KeyPress>&) override {}

 private:
  int m_player;
};

// Plays a match with two computer seats while recording it, then feeds the recording to a second
// world where ComputerKeys is never installed. Equal digests on every frame show that the recorded
// keys alone carry the match.
TEST(ComputerKeys, ItsRecordedKeysReplayTheSameMatchWithoutIt) {
  const long frames = 2500;
  std::string recording;
  std::vector<std::string> played;
  {
    testsupport::GameWorldOptions options = testsupport::GameWorldOptions::realData();
    options.config.record_file = "keys.txt";
    GameWorld game(options);
    ASSERT_TRUE(game.started());
    ASSERT_NE(ComputerKeys::install(), nullptr);
    GameStart* p_title = titleOf(game);
    // Seats are indexed by player number, 1 and 2. They are filled in before F1 is pressed,
    // because that key starts the match.
    p_title->seats[1].computer = true;
    p_title->seats[1].level = CpuLevel::HARD;
    p_title->seats[2].computer = true;
    p_title->seats[2].level = CpuLevel::NORMAL;
    game.press(df::Keyboard::F1);
    for (long i = 0; i < frames; ++i) {
      game.step();
      // Entry i holds the state after i + 1 steps, and the replay loop compares in the same order.
      played.push_back(cputest::digest());
    }
    // Read inside the block, while the first world still exists. The block then ends that world
    // before the replay builds its own, since both use the engine's single instances.
    recording = testsupport::readFile("keys.txt");
  }
  EXPECT_NE(recording.find(" press W"), std::string::npos) << "player one's computer keys are recorded";
  EXPECT_NE(recording.find(" press I"), std::string::npos) << "player two's computer keys are recorded";
  // Guards against an empty proof: two matches in which nothing happened would match as well.
  EXPECT_EQ(played.back().find("score1=0 score2=0"), std::string::npos) << "somebody scored: " << played.back();

  std::vector<sim::InputEvent> events;
  std::string error;
  std::istringstream in(recording);
  ASSERT_TRUE(sim::parseInputScript(in, "keys.txt", events, error)) << error;
  GameWorld replay(testsupport::GameWorldOptions::realData());
  ASSERT_TRUE(replay.started());
  // Everything is scheduled before the first step, each event at its recorded frame. The starting
  // F1 has to come from the recording too, as the replay presses nothing itself.
  for (const sim::InputEvent& event : events) replay.parts().keys->schedule(event.frame, event.key, event.action);
  for (long i = 0; i < frames; ++i) {
    replay.step();
    // Stops at the first frame that differs, because every later one would probably differ as well
    // and hide where it began.
    ASSERT_EQ(cputest::digest(), played[static_cast<size_t>(i)]) << "frame " << replay.frame();
  }
}

// A computer seat that counts the frames it was asked to play.
class CountingHands : public Controller {
 public:
  // The count lives outside the controller because the controller is handed over as a unique_ptr,
  // and the test still has to read the number.
  CountingHands(int player, long* p_count) : m_player(player), m_p_count(p_count) {}
  int player() const override { return m_player; }
  void play(const FieldView&, std::vector<KeyPress>&) override { ++*m_p_count; }
  void letGo(std::vector<KeyPress>&) override {}

 private:
  int m_player;
  long* m_p_count;
};

TEST(ComputerKeys, TheComputerDoesNotPlayWhileTheMatchIsPaused) {
  GameWorld game(testsupport::GameWorldOptions::realData());
  ASSERT_TRUE(game.started());
  ComputerKeys* p_keys = ComputerKeys::install();
  ASSERT_NE(p_keys, nullptr);
  long played = 0;
  // Set before F2 starts the match, so the computer's seat gets the counting controller.
  p_keys->setMaker([&played](int player, const Seat&, unsigned int) -> std::unique_ptr<Controller> {
    return std::make_unique<CountingHands>(player, &played);
  });
  game.tap(df::Keyboard::F2);
  game.step(20);
  ASSERT_GT(played, 0);
  game.tap(df::Keyboard::ESCAPE);
  game.step(2);
  ASSERT_TRUE(df::GameManager::getInstance().isPaused());
  // Taken only once the pause is confirmed, so plays made while ESCAPE was taking effect do not
  // count against it.
  const long before = played;
  game.step(50);
  EXPECT_EQ(played, before);
  game.tap(df::Keyboard::ESCAPE);
  game.step();
  ASSERT_FALSE(df::GameManager::getInstance().isPaused());
  game.step(5);
  EXPECT_GT(played, before);
}

TEST(ComputerKeys, APersonsKeysForTheComputersCatNeverReachIt) {
  GameWorld game(testsupport::GameWorldOptions::realData());
  ASSERT_TRUE(game.started());
  ComputerKeys* p_keys = ComputerKeys::install();
  ASSERT_NE(p_keys, nullptr);
  // With a controller that never presses anything, a move by cat two could only come from the
  // person's L key.
  p_keys->setMaker([](int player, const Seat&, unsigned int) -> std::unique_ptr<Controller> {
    return std::make_unique<StillHands>(player);
  });
  // L (player two's right) held from before the match, and pressed again during it.
  game.press(df::Keyboard::L);
  game.step();
  game.press(df::Keyboard::F2);
  game.step(40);  // both cats have landed
  ASSERT_NE(p_keys->controller(2), nullptr);
  EXPECT_EQ(p_keys->controller(1), nullptr) << "player one is the person";
  Character* p_one = catOf(game, 1);
  Character* p_two = catOf(game, 2);
  ASSERT_TRUE(p_one && p_two);
  const float one_x = p_one->getPosition().getX();
  const float two_x = p_two->getPosition().getX();
  // The release and the step between make the next L a fresh press during the match, a different
  // case from the key held since before it.
  game.release(df::Keyboard::L);
  game.step();
  game.press(df::Keyboard::L);
  // D is the control: cat one must run in the same five frames, which proves that keys do reach
  // the game.
  game.press(df::Keyboard::D);
  game.step(5);
  EXPECT_GT(p_one->getPosition().getX(), one_x) << "the person's own cat runs";
  EXPECT_FLOAT_EQ(p_two->getPosition().getX(), two_x);
  // Checked besides the position, since a cat could be set running without having moved.
  EXPECT_EQ(p_two->running, 0);
}

}  // namespace
