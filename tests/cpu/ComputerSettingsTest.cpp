// Who the computer plays: the level names, the configuration keys and --cpu over them, and
// what the title screen is told.
#include "cpu/ComputerSettings.h"

#include <gtest/gtest.h>

#include <vector>

#include "RealField.h"
#include "df/Config.h"
#include "flow/GameStart.h"

namespace {

TEST(ComputerSettings, LevelNamesBothWays) {
  for (CpuLevel level : {CpuLevel::EASY, CpuLevel::NORMAL, CpuLevel::HARD}) {
    // Starts from a different level than the expected one, so a parser that returned true without
    // writing its result would fail.
    CpuLevel read = level == CpuLevel::EASY ? CpuLevel::HARD : CpuLevel::EASY;
    ASSERT_TRUE(parseCpuLevel(cpuLevelName(level), read)) << cpuLevelName(level);
    EXPECT_EQ(read, level);
  }
  // Shared by all the bad names, so a write by any of them shows. "Hard" and "hard " show that
  // case and trailing blanks count.
  CpuLevel untouched = CpuLevel::HARD;
  for (const char* bad : {"", "Hard", "medium", "hard "}) {
    EXPECT_FALSE(parseCpuLevel(bad, untouched)) << bad;
    EXPECT_EQ(untouched, CpuLevel::HARD);
  }
}

// Settings are read from the configuration first and the option is applied on top, so each row
// shows which of the two wins. For "cpu_player = 1" with "hard", the player stays 1 and only the
// level changes.
TEST(ComputerSettings, ConfigurationThenCommandLine) {
  struct Case {
    const char* config;
    bool option;
    const char* level;  // after --cpu
    bool accepted;
    int player;
    CpuLevel expected;
  };
  const std::vector<Case> cases = {
      {"", false, "", true, 0, CpuLevel::NORMAL},
      {"cpu_player = 1\ncpu_level = easy", false, "", true, 1, CpuLevel::EASY},
      {"", true, "", true, 2, CpuLevel::NORMAL},           // --cpu alone: player two, normal
      {"", true, "hard", true, 2, CpuLevel::HARD},
      {"cpu_player = 1", true, "hard", true, 1, CpuLevel::HARD},  // the configured seat is kept
      {"cpu_level = easy", true, "", true, 2, CpuLevel::EASY},    // and so is the configured level
      {"", true, "brutal", false, 0, CpuLevel::NORMAL},
  };
  for (const Case& c : cases) {
    ComputerSettings settings = computerSettingsFrom(df::Config::fromText(c.config, "df-config.txt"));
    std::string error;
    // Rows without the option skip this call, and their accepted value is true just to pass over
    // the error check below.
    if (c.option) {
      EXPECT_EQ(applyCpuOption(c.level, settings, error), c.accepted) << c.level;
    }
    if (!c.accepted) {
      EXPECT_NE(error.find("'brutal'"), std::string::npos) << error;
    }
    // Checked for the refused row as well: "brutal" must leave player 0 and NORMAL, although a
    // bare --cpu would have chosen player 2.
    EXPECT_EQ(settings.player, c.player) << c.config << " / " << c.level;
    EXPECT_EQ(settings.level, c.expected) << c.config << " / " << c.level;
  }
}

TEST(ComputerSettings, TheTitleScreenGetsTheSeatAndTheLevel) {
  testsupport::GameWorld game(testsupport::GameWorldOptions::realData());
  ASSERT_TRUE(game.started());
  GameStart* p_title = static_cast<GameStart*>(game.only("GameStart"));
  // The cast above keeps a null pointer null, so checking afterwards is enough.
  ASSERT_NE(p_title, nullptr);
  ComputerSettings settings;
  settings.player = 1;
  settings.level = CpuLevel::HARD;
  applyToTitle(settings, *p_title);
  EXPECT_TRUE(p_title->seats[1].computer);
  EXPECT_EQ(p_title->seats[1].level, CpuLevel::HARD);
  EXPECT_FALSE(p_title->seats[2].computer);
  EXPECT_EQ(p_title->cpu_level, CpuLevel::HARD);
  // Default settings name no computer player. Applying them must clear the seat set a moment ago,
  // not merely leave the seats as they are.
  applyToTitle(ComputerSettings(), *p_title);
  EXPECT_FALSE(p_title->seats[1].computer || p_title->seats[2].computer);
}

}  // namespace
