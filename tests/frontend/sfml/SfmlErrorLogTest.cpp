// What SFML writes to sf::err() ends up in the engine's log as whole lines,
// including text written in pieces and several lines at once.
#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>

#include "TempDir.h"
#include "df/LogManager.h"
#include "sfml/SfmlErrorLog.h"

namespace {

TEST(SfmlErrorLog, WritesEachLineOfSfmlErrorsToTheLog) {
  testsupport::TempDir dir;
  df::LogManager& log = df::LogManager::getInstance();
  ASSERT_EQ(log.startUp(), 0);
  log.setFlush(true);
  df::SfmlErrorLog::install();
  df::SfmlErrorLog::install();  // a second install must not double the lines
  sf::err() << "Failed to load " << 42 << " things" << std::endl;
  sf::err() << "first\nsecond\n";
  sf::err() << "unfinished";
  const std::string text = testsupport::readFile("dragonfly.log");
  log.shutDown();
  EXPECT_NE(text.find("SFML: Failed to load 42 things\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SFML: first\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SFML: second\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("unfinished"), std::string::npos) << "a line is written once it ends";
  EXPECT_EQ(text.find("things\n", text.find("things\n") + 1), std::string::npos) << text;
}

}  // namespace
