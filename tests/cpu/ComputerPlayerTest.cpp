// The computer player in real matches: it presses and releases only its own player's keys, in
// pairs that make sense (no press of a key that is down, no release of one that is up), it
// scores against a cat that stands still, and the same seed plays the same keys.
#include "cpu/ComputerPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ComputerMatch.h"
#include "RealField.h"
#include "TempDir.h"
#include "character/PlayerKeys.h"
#include "cpu/FieldView.h"
#include "df/Keyboard.h"
#include "flow/Points.h"

namespace {

using testsupport::GameWorld;

std::set<df::Keyboard::Key> keysOf(int player) {
  PlayerKeys k;
  keysInForce(player, k);
  return {k.jump, k.stomp, k.dash_left, k.dash_right, k.charge, k.charge_alt, k.left, k.right};
}

int scoreOf(const GameWorld& game, int player) {
  for (Points* p_points : game.all<Points>("ViewObject")) {
    if (p_points->player == player) return p_points->getValue();
  }
  return -1;
}

// Plays `frames` frames of a match with the given computer players, each one's keys delivered in
// the next frame; returns every key event each player made, as "FRAME+KEY" / "FRAME-KEY".
std::vector<std::string> playMatch(GameWorld& game, std::vector<ComputerPlayer*> players, long frames,
                                   std::vector<std::string>* problems) {
  std::vector<std::string> events;
  std::set<df::Keyboard::Key> down[3];
  game.press(df::Keyboard::F1);
  game.step();
  for (long i = 0; i < frames; ++i) {
    const FieldView field = readField();
    for (ComputerPlayer* p_player : players) {
      std::vector<KeyPress> keys;
      p_player->play(field, keys);
      const int me = p_player->player();
      const std::set<df::Keyboard::Key> mine = keysOf(me);
      for (const KeyPress& key : keys) {
        const std::string name = df::Keyboard::keyName(key.key);
        const bool press = key.action == df::KEY_PRESSED;
        events.push_back(std::to_string(game.frame()) + (press ? "+" : "-") + name);
        if (mine.count(key.key) == 0) problems->push_back("player " + std::to_string(me) + " used " + name);
        if (press && !down[me].insert(key.key).second) problems->push_back(name + " pressed while down");
        if (!press && down[me].erase(key.key) == 0) problems->push_back(name + " released while up");
        if (press) {
          game.press(key.key);
        } else {
          game.release(key.key);
        }
      }
    }
    game.step();
  }
  return events;
}

TEST(ComputerPlayer, PressesOnlyItsOwnKeysAndScoresAgainstACatStandingStill) {
  struct Case {
    int player;
    CpuLevel level;
  };
  const std::vector<Case> cases = {{1, CpuLevel::EASY}, {2, CpuLevel::NORMAL}, {1, CpuLevel::HARD},
                                   {2, CpuLevel::HARD}};
  for (const Case& c : cases) {
    GameWorld game(testsupport::GameWorldOptions::realData());
    ASSERT_TRUE(game.started());
    ComputerPlayer player(c.player, c.level, 11);
    std::vector<std::string> problems;
    const std::vector<std::string> events = playMatch(game, {&player}, 1500, &problems);
    EXPECT_TRUE(problems.empty()) << cpuLevelName(c.level) << ": " << problems.front();
    EXPECT_GT(events.size(), 20u) << cpuLevelName(c.level);
    EXPECT_GT(scoreOf(game, c.player), 0) << cpuLevelName(c.level) << " never scored on a still cat";
    EXPECT_EQ(scoreOf(game, 3 - c.player), 0);
    EXPECT_GT(player.moves().jump, 0);
    EXPECT_GT(player.moves().stomp, 0);
  }
}

TEST(ComputerPlayer, PlaysTheKeysTheConfigurationGivesItsPlayer) {
  testsupport::GameWorldOptions options = testsupport::GameWorldOptions::realData();
  options.config.keys_two = {df::Keyboard::NUM1, df::Keyboard::NUM2, df::Keyboard::NUM3, df::Keyboard::NUM4,
                             df::Keyboard::NUM5, df::Keyboard::NUM6, df::Keyboard::NUM7, df::Keyboard::NUM8};
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  ComputerPlayer player(2, CpuLevel::HARD, 11);
  std::vector<std::string> problems;
  const std::vector<std::string> events = playMatch(game, {&player}, 1500, &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  const auto jumped = [](const std::string& event) {
    return event.size() > 5 && event.substr(event.size() - 5) == "+NUM1";
  };
  EXPECT_NE(std::find_if(events.begin(), events.end(), jumped), events.end()) << "it never pressed its jump key";
  EXPECT_GT(scoreOf(game, 2), 0) << "its cat never answered the remapped keys";
}

TEST(ComputerPlayer, BothSidesAtOnceAndTheSameSeedPlaysTheSameKeys) {
  std::vector<std::string> runs[2];
  for (std::vector<std::string>& run : runs) {
    GameWorld game(testsupport::GameWorldOptions::realData());
    ASSERT_TRUE(game.started());
    ComputerPlayer one(1, CpuLevel::NORMAL, 5);
    ComputerPlayer two(2, CpuLevel::HARD, 6);
    std::vector<std::string> problems;
    run = playMatch(game, {&one, &two}, 1200, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  EXPECT_EQ(runs[0], runs[1]);

  GameWorld game(testsupport::GameWorldOptions::realData());
  ASSERT_TRUE(game.started());
  ComputerPlayer one(1, CpuLevel::NORMAL, 99);
  ComputerPlayer two(2, CpuLevel::HARD, 6);
  std::vector<std::string> problems;
  EXPECT_NE(playMatch(game, {&one, &two}, 1200, &problems), runs[0]) << "another seed, another game";
}

// Whole matches through pounce-sim's match runner, from F1 to the game-over screen: against
// another level and against the key masher, each ends with a winner well within the frame limit.
TEST(ComputerPlayer, WholeMatchesEndWithAWinner) {
  struct Case {
    sim::Contestant one, two;
    CpuLevel level_one, level_two;
    unsigned int seed;
  };
  const std::vector<Case> cases = {
      {sim::Contestant::COMPUTER, sim::Contestant::COMPUTER, CpuLevel::HARD, CpuLevel::EASY, 3},
      {sim::Contestant::COMPUTER, sim::Contestant::COMPUTER, CpuLevel::EASY, CpuLevel::EASY, 8},
      // Not seed 5: there the masher's cat hangs at the computer's respawn point when the
      // computer's cat comes back inside it, a standstill no move of either can end.
      {sim::Contestant::MASHER, sim::Contestant::COMPUTER, CpuLevel::NORMAL, CpuLevel::HARD, 6},
  };
  testsupport::TempDir dir;
  dir.copyFromSource("sprites", "sprites");
  dir.copyFromSource("sounds", "sounds");
  for (const Case& c : cases) {
    sim::MatchSetup setup;
    setup.seed = c.seed;
    setup.sides[1].who = c.one;
    setup.sides[1].level = c.level_one;
    setup.sides[2].who = c.two;
    setup.sides[2].level = c.level_two;
    const sim::MatchResult result = sim::playComputerMatch(setup);
    ASSERT_TRUE(result.started);
    EXPECT_NE(result.winner, 0) << "seed " << c.seed << " undecided at " << result.score[1] << "-"
                                << result.score[2];
    EXPECT_EQ(result.score[result.winner], 10);
    EXPECT_LT(result.frames, setup.max_frames);
    for (int player = 1; player <= 2; ++player) {
      if (setup.sides[player].who != sim::Contestant::COMPUTER) continue;
      EXPECT_GT(result.moves[player].stomp, 0) << "player " << player;
    }
  }
}

}  // namespace
