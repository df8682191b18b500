// Watching a recording with pounce-sim --replay, as the game watches one: the frames shown are
// the played frames, whatever the watcher does (pause, step, seek, speed, Home); a recording of
// another version or other data is refused; older recordings and demos replay too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TempDir.h"

namespace {

using simtest::JsonValue;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The trace's lines by frame number; the frame is the line's first field.
std::map<long, std::string> linesByFrame(const std::string& path) {
  std::map<long, std::string> out;
  for (const std::string& line : lines(testsupport::readFile(path))) {
    out[std::stol(line.substr(line.find(':') + 1))] = line;
  }
  return out;
}

std::vector<long> shownFrames(const std::string& path) {
  std::vector<long> out;
  for (const std::string& line : lines(testsupport::readFile(path))) out.push_back(std::stol(line.substr(line.find(':') + 1)));
  return out;
}

class WatchReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.copyFromSource("tests/fixtures/game", "data");
    dir.copyFromSource("tests/tools/pounce-sim/ten-stomps.txt", "ten-stomps.txt");
  }
  // Plays `frames` frames of the ten stomps with a recording (the clock seeds it) and its trace.
  void play(const std::string& frames, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--data", "data", "--frames", frames, "--input", "ten-stomps.txt",
                                     "--trace", "played.jsonl", "--record", "rec.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    simtest::SimResult played = simtest::runSim(args);
    ASSERT_EQ(played.status, 0) << played.err;
  }
  simtest::SimResult watch(const std::string& controls, const std::string& ticks, const std::string& recording = "rec.txt") {
    dir.write("controls.txt", controls);
    return simtest::runSim({"--data", "data", "--frames", ticks, "--replay", recording, "--input", "controls.txt",
                            "--trace", "watched.jsonl"});
  }

  testsupport::TempDir dir;
};

TEST_F(WatchReplayTest, TheRecordingSaysWhatAReplayNeeds) {
  play("40", {"--cpu", "2:hard"});
  const std::vector<std::string> header = lines(testsupport::readFile("rec.txt"));
  ASSERT_GE(header.size(), 9u);
  EXPECT_EQ(header[0], "# pounce key recording");
  EXPECT_EQ(header[1].rfind("# seed ", 0), 0u);
  EXPECT_EQ(header[2].rfind("# version ", 0), 0u);
  EXPECT_EQ(header[3].rfind("# data ", 0), 0u);
  EXPECT_EQ(header[3].size(), std::string("# data ").size() + 16);
  EXPECT_EQ(header[4], "# grid 80x24");
  EXPECT_EQ(header[5], "# keys_one W S Q E F LEFTSHIFT A D");
  EXPECT_EQ(header[6], "# keys_two I K U O H SEMICOLON J L");
  EXPECT_EQ(header[7], "# cpu_seat 2 hard");
  EXPECT_EQ(header[8], "# cpu_level hard");
  EXPECT_EQ(header.back(), "# end 40");
}

// Watched at x1 with no key, a recording shows every frame it was played in, byte for byte,
// the computer's level beside its score included.
TEST_F(WatchReplayTest, WatchingShowsThePlayedFramesExactly) {
  dir.copyFromSource("sprites", "real/sprites");
  dir.copyFromSource("sounds", "real/sounds");
  dir.write("f1.txt", "1 press F1\n2 release F1\n");
  simtest::SimResult played = simtest::runSim({"--data", "real", "--frames", "700", "--input", "f1.txt", "--cpu",
                                               "1:hard", "--cpu", "2:easy", "--trace", "played.jsonl", "--record",
                                               "rec.txt"});
  ASSERT_EQ(played.status, 0) << played.err;
  simtest::SimResult watched = simtest::runSim(
      {"--data", "real", "--frames", "5000", "--replay", "rec.txt", "--trace", "watched.jsonl"});
  ASSERT_EQ(watched.status, 0) << watched.err;
  const std::string trace = testsupport::readFile("played.jsonl");
  ASSERT_NE(trace.find("Player 2 (easy): "), std::string::npos);
  EXPECT_TRUE(trace == testsupport::readFile("watched.jsonl")) << "the watched frames differ from the played ones";
  // The watching ends with the recording: 700 frames shown, not 5000.
  EXPECT_EQ(lines(testsupport::readFile("watched.jsonl")).size(), 700u);
}

// Every frame shown, whatever the watcher did, is the played frame of that number; and the
// frames shown are those the keys ask for.
TEST_F(WatchReplayTest, PausingSteppingSeekingAndSpeedsShowThePlayedFrames) {
  play("1500");
  const std::map<long, std::string> played = linesByFrame("played.jsonl");
  ASSERT_EQ(played.size(), 1500u);
  const struct {
    const char* name;
    std::string controls;
    std::vector<long> expected;  // the frames shown, from the first tick
  } cases[] = {
      // 5 s is 151 frames at 33 ms.
      {"back", "301 press LEFTARROW\n", {}},
      {"forward", "10 press RIGHTARROW\n", {}},
      {"home", "400 press HOME\n", {}},
      {"pause and step", "20 press SPACE\n25 press RIGHTARROW\n26 press RIGHTARROW\n30 press SPACE\n", {}},
      {"paused back", "700 press SPACE\n701 press LEFTARROW\n702 press LEFTARROW\n703 press RIGHTARROW\n", {}},
      {"x4 then x0.25", "10 press NUM5\n20 press NUM1\n", {}},
      {"back and forth", "900 press LEFTARROW\n901 press LEFTARROW\n902 press RIGHTARROW\n903 press LEFTARROW\n"
                         "950 press NUM4\n951 press RIGHTARROW\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    simtest::SimResult watched = watch(c.controls, "1000");
    ASSERT_EQ(watched.status, 0) << watched.err;
    const std::vector<std::string> shown = lines(testsupport::readFile("watched.jsonl"));
    ASSERT_FALSE(shown.empty());
    for (const std::string& line : shown) {
      const long frame = std::stol(line.substr(line.find(':') + 1));
      ASSERT_EQ(played.count(frame), 1u) << frame;
      ASSERT_TRUE(line == played.at(frame)) << "frame " << frame << " differs from the played one";
    }
  }
  // Where the keys take the replay.
  watch("301 press LEFTARROW\n", "310");
  std::vector<long> frames = shownFrames("watched.jsonl");
  ASSERT_EQ(frames.size(), 310u);
  EXPECT_EQ(frames[299], 300);
  EXPECT_EQ(frames[300], 149);  // the seek, at tick 301, shows where it landed and nothing more
  EXPECT_EQ(frames[301], 150);
  watch("10 press RIGHTARROW\n", "12");
  EXPECT_EQ(shownFrames("watched.jsonl"), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 160, 161, 162}));
  watch("3 press SPACE\n5 press RIGHTARROW\n6 press LEFTARROW\n8 press SPACE\n", "9");
  // Paused at 2: Right steps to 3; Left goes back to the start (0, not shown); play goes on from 1.
  EXPECT_EQ(shownFrames("watched.jsonl"), (std::vector<long>{1, 2, 3, 1, 2}));
  watch("1 press NUM4\n4 press NUM1\n", "11");
  // x2: two frames a tick, the second shown; x0.25: a frame every four ticks.
  EXPECT_EQ(shownFrames("watched.jsonl"), (std::vector<long>{2, 4, 6, 7, 8}));
  // At x2 from frame 1 the ticks show odd frames; the recording's last (1500) is shown all the same.
  watch("2 press NUM4\n", "1000");
  frames = shownFrames("watched.jsonl");
  EXPECT_EQ(frames[1], 3);
  EXPECT_EQ(frames.back(), 1500);
  watch("100 press HOME\n", "102");
  frames = shownFrames("watched.jsonl");
  EXPECT_EQ(std::vector<long>(frames.end() - 3, frames.end()), (std::vector<long>{99, 1, 2}));
}

TEST_F(WatchReplayTest, EscEndsTheWatching) {
  play("300");
  simtest::SimResult watched = watch("50 press ESCAPE\n", "1000");
  ASSERT_EQ(watched.status, 0) << watched.err;
  EXPECT_EQ(lines(testsupport::readFile("watched.jsonl")).size(), 49u);
  EXPECT_NE(testsupport::readFile("data/dragonfly.log").find("ended by Esc"), std::string::npos);
}

// A recording from another version or other data would not play the same: it is refused by
// reason, before anything runs; an older recording without those lines still replays.
TEST_F(WatchReplayTest, ARecordingOfAnotherGameIsRefusedAndAnOlderOneStillReplays) {
  play("200");
  const std::vector<std::string> recorded = lines(testsupport::readFile("rec.txt"));
  std::string other_version;
  std::string old_style;
  for (const std::string& line : recorded) {
    if (line.rfind("# version ", 0) == 0) {
      other_version += "# version 0.0.1\n";
    } else {
      other_version += line + "\n";
    }
    if (line.rfind("# ", 0) != 0 || line.rfind("# seed", 0) == 0 || line == recorded[0]) old_style += line + "\n";
  }
  dir.write("other-version.txt", other_version);
  dir.write("old-style.txt", old_style);
  ASSERT_EQ(lines(old_style).size() + 7, recorded.size());

  simtest::SimResult refused = watch("", "300", "other-version.txt");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("other-version.txt: cannot be replayed: it was recorded by pounce 0.0.1"), std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists("watched.jsonl"));

  simtest::SimResult old = watch("", "300", "old-style.txt");
  ASSERT_EQ(old.status, 0) << old.err;
  // Without its end line it ends the frame after its last key.
  const std::vector<std::string> played = lines(testsupport::readFile("played.jsonl"));
  const std::vector<std::string> watched = lines(testsupport::readFile("watched.jsonl"));
  const std::string last_key = lines(old_style).back();
  ASSERT_EQ(watched.size(), std::stoul(last_key.substr(0, last_key.find(' '))) + 1);
  EXPECT_TRUE(watched == std::vector<std::string>(played.begin(), played.begin() + long(watched.size())));

  // Other data: one sprite changed. Refused for watching and as a key script alike.
  std::string sprite = testsupport::readFile("data/sprites/gamestart-spr.txt");
  ASSERT_FALSE(sprite.empty());
  dir.write("data/sprites/gamestart-spr.txt", sprite + "\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--data", "data", "--replay", "rec.txt"},
        std::vector<std::string>{"--data", "data", "--input", "rec.txt"}}) {
    simtest::SimResult other_data = simtest::runSim(args);
    EXPECT_EQ(other_data.status, 2);
    EXPECT_NE(other_data.err.find("rec.txt: cannot be replayed: it was recorded with other game data"),
              std::string::npos)
        << other_data.err;
  }
}

// Given a recording as its key script and no --seed, pounce-sim takes the recording's seed.
TEST_F(WatchReplayTest, AKeyScriptThatIsARecordingGivesItsSeed) {
  play("400");
  simtest::SimResult replayed =
      simtest::runSim({"--data", "data", "--frames", "400", "--input", "rec.txt", "--trace", "again.jsonl"});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_TRUE(testsupport::readFile("played.jsonl") == testsupport::readFile("again.jsonl"));
}

// The title's demo starts by itself and a key stops it: neither is a key of the recording, so
// the recording marks both, and watching it shows the demo as it was.
TEST_F(WatchReplayTest, ARecordedDemoIsWatchedAsItWas) {
  dir.copyFromSource("sprites", "real/sprites");
  dir.copyFromSource("sounds", "real/sounds");
  // The demo starts after 30 s (909 frames at 33 ms); a key at frame 1200 stops it; F1 then plays.
  dir.write("keys.txt", "1200 press SPACE\n1201 release SPACE\n1300 press F1\n1301 release F1\n1400 press D\n");
  simtest::SimResult played = simtest::runSim({"--data", "real", "--frames", "1500", "--demo", "--input", "keys.txt",
                                               "--trace", "played.jsonl", "--record", "rec.txt"});
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string recording = testsupport::readFile("rec.txt");
  EXPECT_NE(recording.find("# at 909 demo\n"), std::string::npos) << recording.substr(0, 300);
  EXPECT_NE(recording.find("# at 1200 demo-end\n"), std::string::npos);
  simtest::SimResult watched =
      simtest::runSim({"--data", "real", "--frames", "1600", "--replay", "rec.txt", "--trace", "watched.jsonl"});
  ASSERT_EQ(watched.status, 0) << watched.err;
  EXPECT_TRUE(testsupport::readFile("played.jsonl") == testsupport::readFile("watched.jsonl"));
  // And seeking back into the demo and out of its clearing lands on the played frames too.
  dir.write("controls.txt", "1250 press LEFTARROW\n1260 press LEFTARROW\n1300 press RIGHTARROW\n");
  watched = simtest::runSim({"--data", "real", "--frames", "1600", "--replay", "rec.txt", "--input", "controls.txt",
                             "--trace", "watched.jsonl"});
  ASSERT_EQ(watched.status, 0) << watched.err;
  const std::map<long, std::string> played_lines = linesByFrame("played.jsonl");
  for (const auto& shown : linesByFrame("watched.jsonl")) {
    ASSERT_TRUE(shown.second == played_lines.at(shown.first)) << "frame " << shown.first;
  }
}

}  // namespace
