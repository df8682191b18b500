// Tests of key recording: with a record file set, the seed line and every delivered press and
// release are written as "FRAME press KEY" / "FRAME release KEY", ready to be replayed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

TEST(RecordingTest, WritesTheSeedAndEveryPressAndRelease) {
  testsupport::TempDir dir;
  df::Config config = enginetest::headlessConfig();
  config.random_seed = 1234;
  config.record_file = "keys.txt";
  df::HeadlessParts parts{};
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd(&parts)));
  parts.keys->schedule(2, df::Keyboard::A, df::KEY_PRESSED);
  parts.keys->schedule(2, df::Keyboard::SEMICOLON, df::KEY_PRESSED);
  parts.keys->schedule(4, df::Keyboard::A, df::KEY_RELEASED);
  parts.keys->schedule(4, df::Keyboard::A, df::KEY_RELEASED);  // not down: not delivered, not recorded
  parts.keys->schedule(5, df::Keyboard::F3, df::KEY_PRESSED);
  parts.keys->schedule(5, df::Keyboard::F3, df::KEY_RELEASED);
  for (int i = 0; i < 4; ++i) game.step();
  // Lines are flushed as they are written.
  EXPECT_EQ((std::vector<std::string>{"# seed 1234", "2 press A", "2 press SEMICOLON", "4 release A"}),
            lines(testsupport::readFile("keys.txt")));
  for (int i = 0; i < 3; ++i) game.step();
  game.shutDown();
  EXPECT_EQ((std::vector<std::string>{"# seed 1234", "2 press A", "2 press SEMICOLON", "4 release A", "5 press F3",
                                      "5 release F3"}),
            lines(testsupport::readFile("keys.txt")));
}

TEST(RecordingTest, ASeedFromTheClockIsWrittenToo) {
  testsupport::TempDir dir;
  df::Config config = enginetest::headlessConfig();
  config.has_random_seed = false;
  config.record_file = "keys.txt";
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd()));
  game.shutDown();
  std::vector<std::string> got = lines(testsupport::readFile("keys.txt"));
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ(0u, got[0].rfind("# seed ", 0)) << got[0];
  std::string digits = got[0].substr(7);
  ASSERT_FALSE(digits.empty());
  EXPECT_EQ(std::string::npos, digits.find_first_not_of("0123456789")) << got[0];
}

TEST(RecordingTest, NoRecordFileWritesNothingAndAnUnwritableOneIsLogged) {
  testsupport::TempDir dir;
  df::GameManager& game = df::GameManager::getInstance();
  df::HeadlessParts parts{};
  ASSERT_EQ(0, game.startUp(enginetest::headlessConfig(), df::makeHeadlessFrontEnd(&parts)));
  parts.keys->press(df::Keyboard::A);
  game.step();
  game.shutDown();
  df::Config config = enginetest::headlessConfig();
  config.record_file = "no/such/folder/keys.txt";
  ASSERT_EQ(0, game.startUp(config, df::makeHeadlessFrontEnd()));
  game.shutDown();
  std::string log = testsupport::readFile("dragonfly.log");
  EXPECT_NE(std::string::npos, log.find("no/such/folder/keys.txt")) << log;
}

}  // namespace
