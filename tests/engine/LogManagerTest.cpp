// Tests of the log file: the time and frame prefix, one line per call, long messages,
// flushing, and a fresh file on every start-up.
#include <gtest/gtest.h>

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
