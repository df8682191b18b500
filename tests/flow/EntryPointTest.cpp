// The program itself: when the engine cannot start it logs the failure, shuts down
// and still exits with status 0, having loaded nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "TempDir.h"

#ifdef POUNCE_PROGRAM

TEST(EntryPoint, AFailedEngineStartStillExitsWithZero) {
  testsupport::TempDir dir;
  // With no configuration the engine picks a front end by itself: no display for a window and
  // no terminal on standard input and output leave it none, so its start fails.
  std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                        std::string(POUNCE_PROGRAM) + "' < /dev/null > output.txt 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << testsupport::readFile(dir.path() + "/output.txt");
  std::string log = testsupport::readFile(dir.path() + "/dragonfly.log");
  EXPECT_NE(log.find("Error starting game manager!"), std::string::npos) << log;
  // Nothing was loaded: with no data folder every load would have named its file in the log,
  // and the title screen would have missed its picture.
  EXPECT_EQ(log.find("sprites/"), std::string::npos) << log;
  EXPECT_EQ(log.find("GameStart::GameStart()"), std::string::npos) << log;
}

#endif
