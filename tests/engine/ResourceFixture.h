// A fixture for tests of the resource store: the store on a null audio output, with the log
// flushed into a fresh working folder and read back a line at a time.
#ifndef POUNCE_TESTS_RESOURCE_FIXTURE_H
#define POUNCE_TESTS_RESOURCE_FIXTURE_H

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "audio/NullAudio.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"

namespace enginetest {

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, df::LogManager::getInstance().startUp());
    df::LogManager::getInstance().setFlush(true);
    ASSERT_EQ(0, resources().startUp(&audio));
  }
  void TearDown() override {
    resources().shutDown();
    df::LogManager::getInstance().setFlush(false);
    df::LogManager::getInstance().shutDown();
  }
  static df::ResourceManager& resources() { return df::ResourceManager::getInstance(); }

  // The log's lines without their time and frame stamp.
  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::readFile(df::LOGFILE_NAME));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.substr(line.find(": ") + 2));
    return lines;
  }
  std::string lastLogLine() const {
    const std::vector<std::string> lines = logLines();
    return lines.empty() ? "" : lines.back();
  }

  testsupport::TempDir dir;
  df::NullAudio audio;
};

}  // namespace enginetest

#endif
