// Watching a recording in a terminal: pounce --replay shows the match with its bar, Space
// pauses, a digit sets the speed, Esc ends it; and the title's R watches the last match and
// Esc comes back to the title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "PtyTerminal.h"
#include "TempDir.h"

namespace {

using testsupport::PtyTerminal;

const int WAIT_MS = 20000;

// Kitty keyboard protocol: a key as its code point, pressed, then released.
std::string tap(int code) {
  return "\x1b[" + std::to_string(code) + "u" + "\x1b[" + std::to_string(code) + ";1:3u";
}

class WatchInTerminal : public ::testing::Test {
 protected:
  // A recorded match of 600 frames in the folder "game", made by pounce-sim.
  void record() {
    dir.copyFromSource("tests/fixtures/game/sprites", "game/sprites");
    dir.copyFromSource("tests/fixtures/game/sounds", "game/sounds");
    dir.copyFromSource("tests/tools/pounce-sim/ten-stomps.txt", "game/ten-stomps.txt");
#ifdef POUNCE_SIM
    const std::string command = std::string("cd '") + dir.path() + "/game' && '" + POUNCE_SIM +
                                "' --frames 600 --input ten-stomps.txt --record rec.txt > sim.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::readFile(dir.path() + "/game/sim.out");
#endif
  }

  testsupport::TempDir dir;
  std::unique_ptr<PtyTerminal> terminal;
};

TEST_F(WatchInTerminal, ReplayShowsTheMatchAndItsControlsAndEscEndsIt) {
#if !defined(POUNCE_GAME_BINARY) || !defined(POUNCE_SIM)
  GTEST_SKIP() << "the game or pounce-sim is not part of this build";
#else
  record();
  dir.write("game/df-config.txt", "frontend = terminal\n");
  terminal = std::make_unique<PtyTerminal>(PtyTerminal::Options{});
  std::string error;
  ASSERT_TRUE(terminal->start(POUNCE_GAME_BINARY, {"--replay", "rec.txt"}, dir.path() + "/game", error)) << error;
  ASSERT_TRUE(terminal->waitForText("Player 1:", WAIT_MS)) << terminal->screen().text();
  ASSERT_TRUE(terminal->waitForText("REPLAY 00:0", WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->waitForText("/00:19 x1  Space pause  Left/Right 5 s  1-5 speed  Home  Esc", WAIT_MS))
      << terminal->screen().text();
  terminal->send(tap(' '));
  ASSERT_TRUE(terminal->waitForText("x1 PAUSED  Space play  Right step  1-5 speed  Home  Esc", WAIT_MS)) << terminal->screen().text();
  terminal->send(tap('5'));
  ASSERT_TRUE(terminal->waitForText("x4 PAUSED", WAIT_MS)) << terminal->screen().text();
  terminal->send(tap(' '));
  ASSERT_TRUE(terminal->waitForText("x4  Space pause", WAIT_MS)) << terminal->screen().text();
  terminal->send(tap(27));
  int status = -1;
  ASSERT_TRUE(terminal->waitForExit(WAIT_MS, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(terminal->cookedModes());
  EXPECT_NE(testsupport::readFile(dir.path() + "/game/dragonfly.log").find("Replay: watching"), std::string::npos);
#endif
}

TEST_F(WatchInTerminal, TheTitleOffersTheLastMatchAndEscComesBack) {
#if !defined(POUNCE_GAME_BINARY) || !defined(POUNCE_SIM)
  GTEST_SKIP() << "the game or pounce-sim is not part of this build";
#else
  record();
  dir.write("game/df-config.txt", "frontend = terminal\nrecord_file = rec.txt\n");
  terminal = std::make_unique<PtyTerminal>(PtyTerminal::Options{});
  std::string error;
  ASSERT_TRUE(terminal->start(POUNCE_GAME_BINARY, {}, dir.path() + "/game", error)) << error;
  ASSERT_TRUE(terminal->waitForText("R  watch the last match", WAIT_MS)) << terminal->screen().text();
  terminal->send(tap('r'));
  ASSERT_TRUE(terminal->waitForText("REPLAY 00:", WAIT_MS)) << terminal->screen().text();
  terminal->send(tap(27));
  ASSERT_TRUE(terminal->waitFor([&] { return terminal->screen().text().find("REPLAY") == std::string::npos &&
                                             terminal->screen().text().find("POUNCE!") != std::string::npos; },
                                WAIT_MS))
      << terminal->screen().text();
  // The session the R ended left a recording of its own beside the one watched.
  EXPECT_FALSE(testsupport::readFile(dir.path() + "/game/rec-2.txt").empty());
  terminal->send("\x1b[13~\x1b[13;1:3~");  // F3 quits
  int status = -1;
  ASSERT_TRUE(terminal->waitForExit(WAIT_MS, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

}  // namespace
