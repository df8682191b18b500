// The program finds its files wherever it is started: a checkout keeps everything in its folder,
// a run from elsewhere reads the player's settings folder and writes only to the state folder,
// and a working folder that cannot take the log sends it there, saying so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ProgramRun.h"
#include "TempDir.h"

#ifdef POUNCE_PROGRAM

namespace {

namespace fs = std::filesystem;

const int WAIT_S = 20;
const char* const LOADED = "loadResources(): ";

class RunAnywhereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(at("elsewhere"));
    dir.copyFromSource("tests/fixtures/game", "checkout");
  }
  std::string at(const std::string& relative) const { return dir.path() + "/" + relative; }
  // The player's environment: no display, and home, settings and state folders of the test's own.
  std::vector<std::pair<std::string, std::string>> env() const {
    return {{"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"POUNCE_DATA", ""},
            {"HOME", at("home")},
            {"XDG_CONFIG_HOME", at("config")},
            {"XDG_STATE_HOME", at("state")}};
  }
  std::vector<std::string> game(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), POUNCE_PROGRAM);
    return arguments;
  }
  static std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempDir dir;
};

TEST_F(RunAnywhereTest, ACheckoutKeepsItsLogAndAnOptionOverridesItsSettings) {
  // The settings ask for a window, which cannot open without a display: the option wins.
  dir.write("checkout/df-config.txt", "frontend = window\n");
  testsupport::ProgramRun run(game({"--frontend", "headless"}), at("checkout"), env(), at("out.txt"), at("err.txt"));
  ASSERT_TRUE(run.waitForText(at("checkout/dragonfly.log"), LOADED, WAIT_S))
      << testsupport::readFile(at("checkout/dragonfly.log")) << testsupport::readFile(at("err.txt"));
  EXPECT_NE(testsupport::readFile(at("checkout/dragonfly.log")).find("loaded from the working folder"),
            std::string::npos);
  run.stop();
  EXPECT_FALSE(fs::exists(at("state")));
  EXPECT_EQ(testsupport::readFile(at("err.txt")), "");
}

TEST_F(RunAnywhereTest, FromElsewhereItReadsThePlayersSettingsAndWritesOnlyToTheStateFolder) {
  dir.write("config/pounce/df-config.txt", "frontend = headless\nrecord_file = keys.txt\n");
  testsupport::ProgramRun run(game({"--data", at("checkout")}), at("elsewhere"), env(), at("out.txt"),
                              at("err.txt"));
  const std::string log = at("state/pounce/dragonfly.log");
  ASSERT_TRUE(run.waitForText(log, LOADED, WAIT_S)) << testsupport::readFile(at("err.txt"));
  EXPECT_NE(testsupport::readFile(log).find("loaded from " + at("checkout")), std::string::npos)
      << testsupport::readFile(log);
  EXPECT_EQ(testsupport::readFile(log).find("cannot load"), std::string::npos) << testsupport::readFile(log);
  run.stop();
  // The recording named in the settings went to the state folder too.
  EXPECT_EQ(testsupport::readFile(at("state/pounce/keys.txt")).rfind("# pounce key recording\n# seed ", 0), 0u)
      << testsupport::readFile(log);
  EXPECT_TRUE(filesIn(at("elsewhere")).empty());
  EXPECT_FALSE(fs::exists(at("checkout/dragonfly.log")));
}

TEST_F(RunAnywhereTest, ACheckoutThatCannotTakeTheLogSaysSoOnceAndLogsToTheStateFolder) {
  // A folder named like the log stands in its way, which even root cannot write through.
  fs::create_directories(at("checkout/dragonfly.log"));
  testsupport::ProgramRun run(game({"--frontend", "headless"}), at("checkout"), env(), at("out.txt"), at("err.txt"));
  const std::string log = at("state/pounce/dragonfly.log");
  ASSERT_TRUE(run.waitForText(log, LOADED, WAIT_S)) << testsupport::readFile(at("err.txt"));
  run.stop();
  const std::string said = testsupport::readFile(at("err.txt"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(log), std::string::npos) << said;
}

}  // namespace

#endif
