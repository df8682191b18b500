// The options screen driven by keys in pounce-sim --options: it opens with O on the title and
// takes every key while open; a volume and a key are changed and a clash is refused on screen;
// Esc writes only the changed lines into the settings file, comments kept, and the new key plays
// at once; a read-only settings file is left whole, said on the title, and the changes hold; a
// rooms' server typed on the screen is saved, and Esc while typing it stays on the screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "SimRun.h"
#include "TempDir.h"

namespace {

using simtest::JsonValue;
using simtest::objectsOfType;

const std::string SETTINGS = "# my settings\nframe_time = 33\n\n# loud\nsound_volume = 100\n";

// O, eight rows down to the sound volume, 10 less, back up to player one's jump, Enter and Z,
// Enter and J (player two's), Esc; then F1 starts a match and Z jumps.
std::string keys() {
  std::vector<std::string> presses = {"O"};
  for (int i = 0; i < 8; ++i) presses.push_back("DOWNARROW");
  presses.push_back("LEFTARROW");
  for (int i = 0; i < 8; ++i) presses.push_back("UPARROW");
  for (const char* k : {"RETURN", "Z", "RETURN", "J"}) presses.push_back(k);
  std::string text;
  long frame = 5;
  for (const std::string& key : presses) {
    text += std::to_string(frame) + " press " + key + "\n" + std::to_string(frame + 1) + " release " + key + "\n";
    frame += 2;
  }
  // frame is now 49: the refusal is on screen; F1 while the screen is open does nothing.
  text += "50 press F1\n51 release F1\n60 press ESCAPE\n61 release ESCAPE\n70 press F1\n71 release F1\n"
          "120 press Z\n122 release Z\n";
  return text;
}

double playerOneVy(const JsonValue& line) {
  for (const JsonValue* cat : objectsOfType(line, "Character")) {
    if ((*cat)["player"].asInt() == 1) return (*cat)["vy"].asFloat();
  }
  return 99;
}

class OptionsSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.copyFromSource("tests/fixtures/game", "data");
    dir.write("data/df-config.txt", SETTINGS);
    dir.write("keys.txt", keys());
  }
  simtest::SimResult run() {
    return simtest::runSim({"--data", "data", "--frames", "130", "--seed", "3", "--input", "keys.txt", "--options",
                            "--trace", "trace.jsonl", "--screen", "4", "--screen", "55", "--screen", "65"});
  }
  void expectTheChangesPlay() {
    const std::vector<JsonValue> trace = simtest::readTrace("trace.jsonl");
    ASSERT_EQ(trace.size(), 130u);
    EXPECT_TRUE(objectsOfType(trace[58], "Character").empty()) << "F1 under the options screen started a match";
    EXPECT_EQ(objectsOfType(trace[75], "Character").size(), 2u) << "F1 after it did not";
    EXPECT_GE(playerOneVy(trace[118]), 0.0);  // standing or falling: not jumping
    EXPECT_LT(playerOneVy(trace[121]), 0.0) << "Z, player one's new jump, did not jump";
  }
  testsupport::TempDir dir;
};

TEST_F(OptionsSimTest, KeysDriveTheScreenAndEscSavesOnlyWhatChanged) {
  const simtest::SimResult result = run();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("O  options"), std::string::npos);
  const std::string open = result.out.substr(result.out.find("--- frame 55 ---"));
  EXPECT_NE(open.find("OPTIONS"), std::string::npos) << open;
  const size_t jump = open.find("  > jump");
  ASSERT_NE(jump, std::string::npos) << open;
  EXPECT_NE(open.substr(jump, open.find('\n', jump) - jump).find("[Z]"), std::string::npos) << open;
  EXPECT_NE(open.find("    sound volume          90"), std::string::npos) << open;
  EXPECT_NE(open.find("refused: 'keys_one': J is player two's left"), std::string::npos) << open;
  EXPECT_EQ(testsupport::readFile("data/df-config.txt"),
            "# my settings\nframe_time = 33\n\n# loud\nsound_volume = 90\nkeys_one = Z S Q E F LEFTSHIFT A D\n");
  expectTheChangesPlay();
}

TEST_F(OptionsSimTest, AReadOnlySettingsFileIsSaidOnTheTitleAndTheChangesHold) {
  ASSERT_EQ(chmod("data/df-config.txt", 0444), 0);
  const simtest::SimResult result = run();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(testsupport::readFile("data/df-config.txt"), SETTINGS);
  const std::string title = result.out.substr(result.out.find("--- frame 65 ---"));
  EXPECT_NE(title.find("not saved ('df-config.txt' is read-only); the changes hold until the game ends"),
            std::string::npos)
      << title;
  expectTheChangesPlay();
}

// The options screen's presses are not recorded, so what it changed for play (player one's jump
// is Z from then on) is marked in the recording: watching it, Z jumps as it did, also after a
// seek back to before the change and forward again.
TEST_F(OptionsSimTest, AWatchedRecordingChangesTheSettingsWhereThePlayerDid) {
  const simtest::SimResult played =
      simtest::runSim({"--data", "data", "--frames", "130", "--input", "keys.txt", "--options", "--trace", "trace.jsonl",
                       "--record", "rec.txt"});
  ASSERT_EQ(played.status, 0) << played.err;
  const std::string recording = testsupport::readFile("rec.txt");
  EXPECT_NE(recording.find("\n# at 60 set keys_one Z S Q E F LEFTSHIFT A D\n"), std::string::npos) << recording;
  expectTheChangesPlay();
  // The settings file now names Z; the replay must take the keys from the recording, not from it.
  dir.write("data/df-config.txt", SETTINGS);
  dir.write("controls.txt", "125 press HOME\n");
  const simtest::SimResult watched = simtest::runSim(
      {"--data", "data", "--frames", "260", "--replay", "rec.txt", "--input", "controls.txt", "--trace", "watched.jsonl"});
  ASSERT_EQ(watched.status, 0) << watched.err;
  const std::vector<std::string> played_lines = [] {
    std::vector<std::string> out;
    const std::string text = testsupport::readFile("trace.jsonl");
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }();
  const std::vector<JsonValue> shown = simtest::readTrace("watched.jsonl");
  ASSERT_EQ(shown.size(), 124u + 130u);  // 124 frames, Home, then all 130 again
  const std::string text = testsupport::readFile("watched.jsonl");
  size_t at = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const long frame = shown[i]["frame"].asInt();
    ASSERT_TRUE(line == played_lines[static_cast<size_t>(frame - 1)]) << "frame " << frame << " differs";
  }
}

// Up to the server's row, type Z and take it back with Esc (the screen stays), then type
// "p.x;9" ("p.x:9") and Enter, then Esc leaves and saves.
TEST_F(OptionsSimTest, AServerTypedOnTheScreenIsSaved) {
  std::string text;
  long frame = 5;
  for (const char* key : {"O", "UPARROW", "RETURN", "Z", "ESCAPE", "RETURN", "P", "PERIOD", "X", "SEMICOLON", "NUM9",
                          "RETURN", "ESCAPE"}) {
    text += std::to_string(frame) + " press " + key + "\n" + std::to_string(frame + 1) + " release " + key + "\n";
    frame += 4;
  }
  dir.write("keys.txt", text);  // the last Esc is at frame 53
  const simtest::SimResult result = simtest::runSim({"--data", "data", "--frames", "60", "--input", "keys.txt",
                                                     "--options", "--screen", "24", "--screen", "50", "--screen", "58"});
  ASSERT_EQ(result.status, 0) << result.err;
  const size_t typed = result.out.find("--- frame 24 ---");
  const size_t set = result.out.find("--- frame 50 ---");
  const size_t left = result.out.find("--- frame 58 ---");
  ASSERT_TRUE(typed != std::string::npos && set != std::string::npos && left != std::string::npos) << result.out;
  const std::string after_escape = result.out.substr(typed, set - typed);
  EXPECT_NE(after_escape.find("the server stays none"), std::string::npos) << after_escape;
  const std::string after_enter = result.out.substr(set, left - set);
  EXPECT_NE(after_enter.find("the rooms' server: none is now p.x:9"), std::string::npos) << after_enter;
  EXPECT_EQ(result.out.substr(left).find("OPTIONS"), std::string::npos) << result.out.substr(left);
  EXPECT_EQ(testsupport::readFile("data/df-config.txt"), SETTINGS + "server = p.x:9\n");
}

}  // namespace
