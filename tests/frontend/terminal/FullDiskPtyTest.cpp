// A game in a terminal whose key recording the disk cannot take: the game plays on, and once it
// ends and gives the terminal back it says on stderr that the recording stopped, and why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <memory>
#include <string>

#include "FullDisk.h"
#include "PtyTerminal.h"
#include "TempDir.h"

namespace {

TEST(FullDiskInTerminal, ALostRecordingIsToldWhenTheGameEnds) {
#ifndef POUNCE_GAME_BINARY
  GTEST_SKIP() << "the game is not part of this build";
#else
  testsupport::TempDir dir;
  testsupport::FullDisk disk(dir.path() + "/full");
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
  dir.copyFromSource("tests/fixtures/game/sprites", "sprites");
  dir.copyFromSource("tests/fixtures/game/sounds", "sounds");
  dir.write("df-config.txt", "frontend = terminal\nrecord_file = full/keys.txt\n");
  testsupport::PtyTerminal terminal{testsupport::PtyTerminal::Options{}};
  std::string error;
  ASSERT_TRUE(terminal.start(POUNCE_GAME_BINARY, {}, dir.path(), error)) << error;
  ASSERT_TRUE(terminal.waitForText("POUNCE!", 20000)) << terminal.screen().text();
  terminal.send("\x1b[13~\x1b[13;1:3~");  // F3 quits
  int status = -1;
  ASSERT_TRUE(terminal.waitForExit(20000, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(terminal.output().find("pounce: the key recording stopped: writing 'full/keys.txt': No space left on device"),
            std::string::npos)
      << terminal.output();
  EXPECT_NE(testsupport::readFile("dragonfly.log").find("No key recording: cannot write 'full/keys.txt'"),
            std::string::npos);
#endif
}

}  // namespace
