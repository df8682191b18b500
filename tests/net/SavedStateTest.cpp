// Saved states: a world saved at a frame, run on, loaded and run again plays exactly the same
// frames (objects, sounds, music, log lines); loading replaces the world without side effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "ScriptKeys.h"
#include "trace/TraceWriter.h"
#include "character/Character.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/Music.h"
#include "df/ResourceManager.h"
#include "df/SavedState.h"
#include "df/WorldManager.h"
#include "flow/SavedTypes.h"

namespace {

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

// The ten-stomp match with player two charging and firing lasers now and then, so saved
// frames hold lasers, stunned cats, death effects, respawn markers and the game-over screen.
nettest::ScriptKeys busyMatch() {
  nettest::ScriptKeys keys = nettest::ScriptKeys::fromFile(TEN_STOMPS);
  for (long start : {30L, 140L, 260L}) {
    keys.add(start, df::Keyboard::H, df::KEY_PRESSED);
    keys.add(start + 24, df::Keyboard::H, df::KEY_RELEASED);
  }
  return keys;
}

GameWorldOptions populated() {
  GameWorldOptions options;
  options.populate = true;
  return options;
}

// The lines of the log after the first `skip`, without their wall-clock time.
std::vector<std::string> logLines(const GameWorld& world, size_t skip) {
  std::istringstream in(world.log());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    std::string::size_type at = line.find(" frame ");
    lines.push_back(at == std::string::npos ? line : line.substr(at));
  }
  if (skip >= lines.size()) return {};
  return std::vector<std::string>(lines.begin() + static_cast<long>(skip), lines.end());
}

struct Played {
  std::vector<std::string> trace;  // one line per frame
  std::vector<std::string> log;    // the log lines those frames wrote
};

Played play(GameWorld& world, int frames) {
  Played played;
  const size_t log_before = logLines(world, 0).size();
  for (int i = 0; i < frames; ++i) {
    world.clearAudio();
    world.step();
    std::vector<df::Object*> live = world.objects();
    std::vector<const df::Object*> objects(live.begin(), live.end());
    played.trace.push_back(sim::TraceWriter::frameLine(world.frame(), objects, world.audio()));
  }
  played.log = logLines(world, log_before);
  return played;
}

class SavedStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    declareSavedTypes();
    ASSERT_TRUE(world.started());
    df::InputManager::getInstance().setKeySource(&keys);
  }
  GameWorld world{populated()};
  nettest::ScriptKeys keys = busyMatch();
};

TEST_F(SavedStateTest, LoadingAndRunningAgainPlaysTheSameFrames) {
  // The title screen, a match just begun, a laser in flight, a respawn on its way, the winning
  // stomp, the game-over screen running out and the title coming back.
  const std::vector<int> saved_frames = {0, 1, 40, 62, 115, 380, 395, 500};
  for (int k : saved_frames) {
    SCOPED_TRACE("saved after frame " + std::to_string(k));
    world.step(k - static_cast<int>(world.frame()));
    ASSERT_EQ(world.frame(), k);
    df::SavedState state;
    ASSERT_EQ(state.save(), 0);
    const std::uint64_t checksum = df::SavedState::checksumOfWorld();

    Played first = play(world, 60);
    ASSERT_EQ(state.load(), 0);
    EXPECT_EQ(world.frame(), k);
    EXPECT_EQ(df::SavedState::checksumOfWorld(), checksum);
    Played again = play(world, 60);
    EXPECT_EQ(again.trace, first.trace);
    EXPECT_EQ(again.log, first.log);

    // The same state loads again, and the world stays loadable back to where it was saved.
    ASSERT_EQ(state.load(), 0);
    EXPECT_EQ(df::SavedState::checksumOfWorld(), checksum);
  }
}

TEST_F(SavedStateTest, LoadingAfterOtherKeysPlaysAsIfTheyHadNeverBeenPressed) {
  // What a rollback does: frames run on keys that turn out wrong, then the saved frame is
  // loaded and the right keys are run; the result must be the run that only had the right keys.
  for (int k : {0, 120, 380}) {
    SCOPED_TRACE("saved after frame " + std::to_string(k));
    world.step(k - static_cast<int>(world.frame()));
    df::SavedState state;
    ASSERT_EQ(state.save(), 0);
    Played right = play(world, 90);

    ASSERT_EQ(state.load(), 0);
    nettest::ScriptKeys wrong;
    const df::Keyboard::Key keys_pressed[] = {df::Keyboard::F1, df::Keyboard::W, df::Keyboard::F,
                                              df::Keyboard::L, df::Keyboard::O, df::Keyboard::F3};
    long frame = k + 1;
    for (df::Keyboard::Key key : keys_pressed) {
      wrong.add(frame, key, df::KEY_PRESSED);
      wrong.add(frame + 3, key, df::KEY_RELEASED);
      frame += 4;
    }
    df::InputManager::getInstance().setKeySource(&wrong);
    Played wrong_run = play(world, 30);
    ASSERT_NE(wrong_run.trace, std::vector<std::string>(right.trace.begin(), right.trace.begin() + 30));

    ASSERT_EQ(state.load(), 0);
    df::InputManager::getInstance().setKeySource(&keys);
    Played corrected = play(world, 90);
    EXPECT_EQ(corrected.trace, right.trace);
    EXPECT_EQ(corrected.log, right.log);
  }
}

TEST_F(SavedStateTest, LoadingAnOlderStateLeavesNothingOfTheNewerWorld) {
  df::SavedState title;
  ASSERT_EQ(title.save(), 0);
  df::Music* p_title_music = df::ResourceManager::getInstance().getMusic("title music");
  df::Music* p_bgm = df::ResourceManager::getInstance().getMusic("bgm music");
  ASSERT_NE(p_title_music, nullptr);
  ASSERT_NE(p_bgm, nullptr);

  world.step(120);  // a match with a respawn marker about to bring a cat back
  ASSERT_FALSE(world.objectsOfType("Character").empty());
  EXPECT_EQ(p_title_music->getStatus(), df::MUSIC_PAUSED);
  EXPECT_EQ(p_bgm->getStatus(), df::MUSIC_PLAYING);
  const size_t log_before = logLines(world, 0).size();
  world.clearAudio();

  ASSERT_EQ(title.load(), 0);
  std::vector<df::Object*> objects = world.objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->getType(), "GameStart");
  EXPECT_TRUE(objects[0]->isActive());
  EXPECT_EQ(world.frame(), 0);
  // The removed cats left no death effects, played no sounds and wrote nothing.
  EXPECT_TRUE(world.audio().empty());
  EXPECT_TRUE(logLines(world, log_before).empty());
  EXPECT_EQ(p_title_music->getStatus(), df::MUSIC_PLAYING);
  EXPECT_EQ(p_bgm->getStatus(), df::MUSIC_STOPPED);
  // Ids go on from where they were at the save: the next object gets the id it got before.
  world.step(1);
  ASSERT_GT(world.objects().size(), 1u);
  EXPECT_EQ(world.objects()[1]->getId(), objects[0]->getId() + 1);
}

TEST_F(SavedStateTest, KeysDownAndRandomNumbersComeBack) {
  world.step(25);
  keys.add(26, df::Keyboard::D, df::KEY_PRESSED);
  world.step(1);
  df::SavedState state;
  ASSERT_EQ(state.save(), 0);
  const int next_random = df::Random(df::GameManager::getInstance().getRandom()).next();
  ASSERT_TRUE(df::InputManager::getInstance().isKeyDown(df::Keyboard::D));
  keys.add(27, df::Keyboard::D, df::KEY_RELEASED);
  world.step(3);
  df::GameManager::getInstance().getRandom().next();
  ASSERT_FALSE(df::InputManager::getInstance().isKeyDown(df::Keyboard::D));
  ASSERT_EQ(state.load(), 0);
  EXPECT_TRUE(df::InputManager::getInstance().isKeyDown(df::Keyboard::D));
  EXPECT_EQ(df::GameManager::getInstance().getRandom().next(), next_random);
}

TEST_F(SavedStateTest, AMovedStateLoadsAndTheOneMovedFromIsEmpty) {
  world.step(60);
  df::SavedState first;
  ASSERT_EQ(first.save(), 0);
  const std::uint64_t checksum = df::SavedState::checksumOfWorld();
  df::SavedState moved(std::move(first));
  EXPECT_TRUE(first.empty());  // NOLINT(bugprone-use-after-move): what is left is the point
  EXPECT_EQ(first.load(), -1);
  df::SavedState assigned;
  world.step(5);
  ASSERT_EQ(assigned.save(), 0);
  assigned = std::move(moved);
  EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
  world.step(30);
  ASSERT_EQ(assigned.load(), 0);
  EXPECT_EQ(world.frame(), 60);
  EXPECT_EQ(assigned.stepCount(), 60);
  EXPECT_EQ(df::SavedState::checksumOfWorld(), checksum);
}

// An object of a class no one declared: saving it cannot be exact, so the save is refused.
class Undeclared : public df::Object {};

TEST_F(SavedStateTest, AnUndeclaredClassIsRefusedWithALogLine) {
  new Undeclared();
  df::SavedState state;
  EXPECT_EQ(state.save(), -1);
  EXPECT_TRUE(state.empty());
  EXPECT_EQ(state.load(), -1);
  EXPECT_EQ(world.logCount("of type 'Object' cannot be saved"), 1);
}

}  // namespace
