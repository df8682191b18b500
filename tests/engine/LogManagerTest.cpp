// Tests of the log file: the time and frame prefix, one line per call, long messages,
// flushing, a fresh file on every start-up, and the fallback when the file cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TempDir.h"
#include "df/GameManager.h"
#include "df/LogManager.h"

namespace {

std::vector<std::string> logLines() {
  std::vector<std::string> lines;
  std::istringstream in(testsupport::readFile(df::LOGFILE_NAME));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A log manager started in a fresh folder, without the rest of the engine.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, df::LogManager::getInstance().startUp()); }
  void TearDown() override { df::LogManager::getInstance().shutDown(); }
  testsupport::TempDir dir;
};

TEST_F(LogTest, EachCallIsOneLineWithTimeAndFramePrefix) {
  df::LogManager& log = df::LogManager::getInstance();
  EXPECT_GT(log.writeLog("plain %d", 42), 0);
  EXPECT_GT(log.writeLog("ends in a newline\n"), 0);
  EXPECT_GT(log.writeLog("two newlines\n\n"), 0);
  log.shutDown();

  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(4u, lines.size());  // the doubled newline keeps one blank line: only one is stripped
  const std::regex prefix(R"(^\d\d:\d\d:\d\d\.\d\d\d frame 0: )");
  EXPECT_TRUE(std::regex_search(lines[0], prefix)) << lines[0];
  EXPECT_EQ("plain 42", lines[0].substr(lines[0].find(": ") + 2));
  EXPECT_EQ("ends in a newline", lines[1].substr(lines[1].find(": ") + 2));
  EXPECT_EQ("two newlines", lines[2].substr(lines[2].find(": ") + 2));
  EXPECT_EQ("", lines[3]);
}

TEST_F(LogTest, ReturnsBytesWrittenAndKeepsHugeMessagesWhole) {
  df::LogManager& log = df::LogManager::getInstance();
  const std::string huge(200000, 'x');
  const int first = log.writeLog("%s", huge.c_str());
  const int second = log.writeLog("short");
  log.shutDown();

  const std::string text = testsupport::readFile(df::LOGFILE_NAME);
  EXPECT_EQ(static_cast<size_t>(first) + static_cast<size_t>(second), text.size());
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(huge, lines[0].substr(lines[0].size() - huge.size()));
  EXPECT_EQ(lines[0].size() + 1, static_cast<size_t>(first));
}

TEST_F(LogTest, NotStartedWritesNothingAndReturnsMinusOne) {
  df::LogManager& log = df::LogManager::getInstance();
  log.shutDown();
  EXPECT_EQ(-1, log.writeLog("lost"));
  EXPECT_EQ("", testsupport::readFile(df::LOGFILE_NAME));
}

TEST_F(LogTest, FlushMakesEachLineVisibleAtOnce) {
  df::LogManager& log = df::LogManager::getInstance();
  log.setFlush(true);
  log.writeLog("seen while open");
  const std::vector<std::string> lines = logLines();
  log.setFlush(false);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("seen while open"));
}

TEST_F(LogTest, StartingAgainTruncatesTheFile) {
  df::LogManager& log = df::LogManager::getInstance();
  log.writeLog("first run");
  log.shutDown();
  ASSERT_EQ(0, log.startUp());
  log.writeLog("second run");
  log.shutDown();
  const std::vector<std::string> lines = logLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("second run"));
}

// A working folder that cannot take the log: the log goes to the fallback (the state folder),
// said once on stderr however often the log starts again.
TEST(LogFallbackTest, AFolderThatCannotTakeTheLogSendsItToTheFallbackSayingSoOnce) {
  struct Case {
    const char* name;
    bool read_only;  // else a folder named like the log stands in its way
  } cases[] = {{"a folder in the way", false}, {"a read-only folder", true}};
  df::LogManager& log = df::LogManager::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string work = dir.path() + "/work";
    std::filesystem::create_directories(work);
    if (c.read_only) {
      std::filesystem::permissions(work, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      FILE* probe = std::fopen((work + "/probe").c_str(), "w");
      if (probe != nullptr) {  // root writes anywhere: this case cannot be set up here
        std::fclose(probe);
        continue;
      }
    } else {
      std::filesystem::create_directories(work + "/dragonfly.log");
    }
    const std::string fallback = dir.path() + "/state/pounce/dragonfly.log";
    log.setFile(work + "/dragonfly.log", fallback);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, log.startUp());
    log.writeLog("first start");
    log.shutDown();
    ASSERT_EQ(0, log.startUp());
    log.writeLog("second start");
    log.shutDown();
    const std::string said = testing::internal::GetCapturedStderr();
    std::filesystem::permissions(work, std::filesystem::perms::owner_all);

    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(work + "/dragonfly.log"), std::string::npos) << said;
    EXPECT_NE(said.find(fallback), std::string::npos) << said;
    EXPECT_NE(testsupport::readFile(fallback).find("second start"), std::string::npos);
    EXPECT_EQ(log.getFile(), fallback);
  }
  log.setFile(df::LOGFILE_NAME);
}

TEST(LogFallbackTest, WithNowhereToWriteItSaysSoOnceAndRefusesToStart) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/taken/dragonfly.log");
  std::filesystem::create_directories(dir.path() + "/state/dragonfly.log");
  df::LogManager& log = df::LogManager::getInstance();
  log.setFile(dir.path() + "/taken/dragonfly.log", dir.path() + "/state/dragonfly.log");
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, log.startUp());
  EXPECT_EQ(-1, log.startUp());
  const std::string said = testing::internal::GetCapturedStderr();
  log.setFile(df::LOGFILE_NAME);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("no log this run"), std::string::npos) << said;
  EXPECT_EQ(-1, log.writeLog("lost"));
}

class LogFrameTest : public enginetest::EngineTest {};

TEST_F(LogFrameTest, PrefixCarriesTheCurrentFrameNumber) {
  df::LogManager& log = df::LogManager::getInstance();
  step(3);
  const long at_first = df::GameManager::getInstance().getStepCount();
  log.writeLog("after three");
  step(4);
  const long at_second = df::GameManager::getInstance().getStepCount();
  log.writeLog("after seven");
  log.setFlush(true);
  log.writeLog("flushed");
  log.setFlush(false);
  ASSERT_EQ(at_first + 4, at_second);

  std::vector<std::string> ours;
  for (const std::string& line : logLines()) {
    if (line.find("after ") != std::string::npos) ours.push_back(line);
  }
  ASSERT_EQ(2u, ours.size());
  EXPECT_NE(std::string::npos, ours[0].find(" frame " + std::to_string(at_first) + ": after three"));
  EXPECT_NE(std::string::npos, ours[1].find(" frame " + std::to_string(at_second) + ": after seven"));
}

}  // namespace
