// A recorded game replays to the same trace: a game played with --record, seeded from the clock,
// is run again from its recording and the seed it keeps; only the command line ever records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FullDisk.h"
#include "SimRun.h"
#include "TempDir.h"

namespace {

using simtest::JsonValue;
using simtest::objectsOfType;

// Player one stomps player two (the timing of ten-stomps.txt's first round), player two fires a
// charged laser and both run, jump and dash in between.
const char* const PLAYED_KEYS =
    "1 press F1\n"
    "2 release F1\n"
    "20 press A\n"
    "22 release A\n"
    "24 press D\n"
    "25 press W\n"
    "26 release W\n"
    "36 press S\n"
    "36 release D\n"
    "37 release S\n"
    "37 press A\n"
    "55 release A\n"
    "70 press J\n"
    "72 press H\n"
    "74 release J\n"
    "90 release H\n"
    "95 press L\n"
    "96 press I\n"
    "97 release I\n"
    "104 release L\n"
    "106 press E\n"
    "107 release E\n"
    "110 press SEMICOLON\n"
    "111 press W\n"
    "112 release W\n"
    "125 release SEMICOLON\n";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

long scoreOf(const JsonValue& line, long player) {
  for (const JsonValue* points : objectsOfType(line, "ViewObject")) {
    if ((*points)["player"].asInt() == player) return (*points)["value"].asInt();
  }
  return -1;
}

// A game played from `keys` in a copy of the test game with --record, so the clock seeds it:
// its trace is t1.jsonl, and the recording holds the seed and every delivered key.
struct RecordedGame {
  std::string config;  // the test game's own df-config.txt
  std::string recording;
  std::string seed;
  std::vector<JsonValue> trace;
};

void playRecorded(testsupport::TempDir& dir, const char* keys, const std::string& frames, RecordedGame& game) {
  dir.copyFromSource("tests/fixtures/game", "data");
  game.config = testsupport::readFile("data/df-config.txt");
  dir.write("played.txt", keys);
  simtest::SimResult played = simtest::runSim({"--data", "data", "--frames", frames, "--input", "played.txt",
                                               "--trace", "t1.jsonl", "--record", "keys-recorded.txt"});
  ASSERT_EQ(played.status, 0) << played.err;
  game.recording = testsupport::readFile("keys-recorded.txt");
  std::vector<std::string> recorded = lines(game.recording);
  ASSERT_GE(recorded.size(), 3u) << game.recording;
  EXPECT_EQ(recorded[0], "# pounce key recording");
  ASSERT_EQ(recorded[1].rfind("# seed ", 0), 0u) << recorded[1];
  game.seed = recorded[1].substr(7);
  // Every delivered key is there, in the played order and frames, among the header's lines.
  std::vector<std::string> key_lines;
  for (size_t i = 2; i < recorded.size(); ++i) {
    if (recorded[i].rfind("#", 0) != 0) key_lines.push_back(recorded[i]);
  }
  EXPECT_EQ(key_lines, lines(keys));
  EXPECT_EQ(recorded.back(), "# end " + frames);
  game.trace = simtest::readTrace("t1.jsonl");
  ASSERT_EQ(game.trace.size(), static_cast<size_t>(std::stoul(frames)));
}

// Run again from the recording and its seed alone, the game traces the same byte for byte.
// The replay runs in the folder whose settings name the recording it plays: it stays whole.
void expectReplayMatches(testsupport::TempDir& dir, const RecordedGame& game, const std::string& frames) {
  std::rename("keys-recorded.txt", "data/keys-recorded.txt");
  dir.write("data/df-config.txt", game.config + "\nrecord_file=keys-recorded.txt\n");
  simtest::SimResult replayed = simtest::runSim({"--data", "data", "--frames", frames, "--seed", game.seed,
                                                 "--input", "data/keys-recorded.txt", "--trace", "t2.jsonl"});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(testsupport::readFile("data/keys-recorded.txt"), game.recording);
  EXPECT_FALSE(std::filesystem::exists("data/keys-recorded-2.txt"));
  const std::string first = testsupport::readFile("t1.jsonl");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == testsupport::readFile("t2.jsonl")) << "the replay's trace differs from the played game's";
}

TEST(RecordReplayTest, ARecordedGameReplaysToTheSameTrace) {
  testsupport::TempDir dir;
  RecordedGame game;
  playRecorded(dir, PLAYED_KEYS, "160", game);
  if (HasFatalFailure()) return;

  // The played game did what the keys ask: a stomp scored and a laser flew.
  bool scored = false;
  bool laser = false;
  for (const JsonValue& frame : game.trace) {
    scored = scored || scoreOf(frame, 1) == 1;
    laser = laser || !objectsOfType(frame, "Laser").empty();
  }
  EXPECT_TRUE(scored);
  EXPECT_TRUE(laser);
  expectReplayMatches(dir, game, "160");
}

// Pauses are key presses like any other and paused frames keep their numbers, so keys that
// came during a pause are recorded at the frames they came in and replay to the same game.
const char* const PAUSED_KEYS =
    "1 press F1\n"
    "2 release F1\n"
    "30 press D\n"
    "40 press ESCAPE\n"
    "41 release ESCAPE\n"
    "45 release D\n"
    "47 press W\n"
    "48 release W\n"
    "50 press A\n"
    "60 press ESCAPE\n"
    "61 release ESCAPE\n"
    "70 press FOCUSLOST\n"
    "70 release FOCUSLOST\n"
    "72 release A\n"
    "80 press ESCAPE\n"
    "81 release ESCAPE\n"
    "90 press ESCAPE\n"
    "91 release ESCAPE\n"
    "95 press RETURN\n"
    "96 release RETURN\n";

TEST(RecordReplayTest, ARecordedGameWithPausesReplaysToTheSameTrace) {
  testsupport::TempDir dir;
  RecordedGame game;
  playRecorded(dir, PAUSED_KEYS, "110", game);
  if (HasFatalFailure()) return;

  // Paused from frame 40 to 59 and from 70 to 79: the cats stand still under the box.
  const std::vector<JsonValue>& t1 = game.trace;
  const auto cats = [&](int frame) {
    std::string where;
    for (const JsonValue* cat : objectsOfType(t1[frame - 1], "Character")) {
      where += (*cat)["x"].text + "," + (*cat)["y"].text + " ";
    }
    return where;
  };
  for (int frame : {40, 59, 70, 79}) {
    EXPECT_EQ(objectsOfType(t1[frame - 1], "PauseBox").size(), 1u) << frame;
  }
  EXPECT_EQ(cats(40), cats(59));
  EXPECT_EQ(cats(70), cats(79));
  EXPECT_NE(cats(60), cats(69)) << "A, pressed during the first pause, runs the cat after it";
  // Enter during the third pause left the match: only the title screen is left.
  EXPECT_TRUE(objectsOfType(t1[94], "Character").empty());
  EXPECT_EQ(objectsOfType(t1[109], "GameStart").size(), 1u);
  EXPECT_EQ(t1[109]["objects"].size(), 1u);
  expectReplayMatches(dir, game, "110");
}

// The computer at both cats: its keys are recorded with the script's F1, and the recording alone,
// played without --cpu, gives the same trace byte for byte.
TEST(RecordReplayTest, TheComputersRecordedKeysReplayWithoutIt) {
  testsupport::TempDir dir;
  dir.copyFromSource("sprites", "data/sprites");
  dir.copyFromSource("sounds", "data/sounds");
  dir.write("f1.txt", "1 press F1\n2 release F1\n");
  simtest::SimResult played =
      simtest::runSim({"--data", "data", "--frames", "700", "--seed", "9", "--input", "f1.txt", "--cpu", "1:hard",
                       "--cpu", "2:easy", "--trace", "t1.jsonl", "--record", "cpu-keys.txt"});
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string recording = testsupport::readFile("cpu-keys.txt");
  for (const char* key : {" press F1", " press W", " release W", " press I", " release I"}) {
    EXPECT_NE(recording.find(key), std::string::npos) << key << " missing from\n" << recording.substr(0, 400);
  }
  std::vector<JsonValue> t1 = simtest::readTrace("t1.jsonl");
  ASSERT_EQ(t1.size(), 700u);
  EXPECT_GT(scoreOf(t1.back(), 1) + scoreOf(t1.back(), 2), 0) << "the computer players never scored";

  simtest::SimResult replayed = simtest::runSim(
      {"--data", "data", "--frames", "700", "--seed", "9", "--input", "cpu-keys.txt", "--trace", "t2.jsonl"});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  // Only the score labels differ: the played game names the computer's level beside each score.
  std::string first = testsupport::readFile("t1.jsonl");
  const std::vector<std::pair<std::string, std::string>> labels = {{"Player 1 (hard): ", "Player 1: "},
                                                                   {"Player 2 (easy): ", "Player 2: "}};
  for (const auto& label : labels) {
    size_t relabelled = 0;
    for (size_t at = first.find(label.first); at != std::string::npos; at = first.find(label.first, at)) {
      first.replace(at, label.first.size(), label.second);
      ++relabelled;
    }
    EXPECT_EQ(relabelled, 700u) << label.first;
  }
  EXPECT_TRUE(first == testsupport::readFile("t2.jsonl")) << "the replay's trace differs from the played game's";
}

TEST(RecordReplayTest, RecordNeverReplacesAFile) {
  testsupport::TempDir dir;
  dir.copyFromSource("tests/fixtures/game", "data");
  dir.write("keys.txt", "1 press F1\n");
  const struct {
    const char* record;
    const char* fault;
  } refused[] = {
      {"keys.txt", "'keys.txt' already exists"},  // even the script being played
      {"data/sprites", "'data/sprites' already exists"},
      {"no-such-folder/rec.txt", "its folder is missing"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.record);
    simtest::SimResult result =
        simtest::runSim({"--data", "data", "--frames", "3", "--input", "keys.txt", "--record", c.record});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.fault), std::string::npos) << result.err;
  }
  EXPECT_EQ(testsupport::readFile("keys.txt"), "1 press F1\n");
}

// A recording the disk cannot take fails the run with the reason, whether the disk is full from
// the start or fills during the run; what fitted stays.
TEST(RecordReplayTest, ARecordingOnAFullDiskFailsTheRun) {
  testsupport::TempDir dir;
  testsupport::FullDisk disk(dir.path() + "/full");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  dir.copyFromSource("tests/fixtures/game", "data");
  std::string keys;
  for (int frame = 1; frame <= 2000; ++frame) keys += std::to_string(frame) + (frame % 2 ? " press A\n" : " release A\n");
  dir.write("keys.txt", keys);
  for (const bool room_for_some : {false, true}) {
    SCOPED_TRACE(room_for_some ? "the disk fills during the run" : "the disk is full at the start");
    std::filesystem::remove("full/rec.txt");
    if (room_for_some) disk.freeBytes(4096);
    simtest::SimResult result =
        simtest::runSim({"--data", "data", "--frames", "2000", "--input", "keys.txt", "--record", "full/rec.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("writing the recording file 'full/rec.txt' failed"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    const std::vector<std::string> kept = lines(testsupport::readFile("full/rec.txt"));
    if (room_for_some) {
      ASSERT_GT(kept.size(), 100u);
      EXPECT_NE(std::find(kept.begin(), kept.end(), "1 press A"), kept.end());
    } else {
      EXPECT_FALSE(std::filesystem::exists("full/rec.txt"));
    }
  }
}

}  // namespace
