// The game itself in a pseudo-terminal that speaks the kitty keyboard protocol: the title is
// drawn, F1 starts a match, F3 quits, and the terminal is given back after a quit or SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <memory>
#include <ostream>
#include <string>

#include "PtyTerminal.h"
#include "TempDir.h"

namespace {

using testsupport::PtyTerminal;

const int WAIT_MS = 15000;

void expectGivenBack(const PtyTerminal& terminal) {
  EXPECT_TRUE(terminal.cookedModes()) << "the terminal was left in raw mode";
  const std::string& output = terminal.output();
  const std::string leave = "\x1b[?1049l";
  size_t at = output.rfind(leave);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(at + leave.size(), output.size());
  size_t show = output.rfind("\x1b[?25h");
  size_t pop = output.rfind("\x1b[<u");
  ASSERT_NE(show, std::string::npos);
  ASSERT_NE(pop, std::string::npos);
  EXPECT_LT(pop, show);
  EXPECT_LT(show, at);
  EXPECT_GT(pop, output.rfind("\x1b[>11u"));
}

class GameInTerminal : public ::testing::Test {
 protected:
  virtual PtyTerminal::Options terminalOptions() const { return PtyTerminal::Options{}; }

  void SetUp() override {
#ifndef POUNCE_GAME_BINARY
    GTEST_SKIP() << "the game program is not part of this build";
#else
    dir.copyFromSource("tests/fixtures/game/sprites", "sprites");
    dir.copyFromSource("tests/fixtures/game/sounds", "sounds");
    dir.write("df-config.txt", "frontend = terminal\n");
    terminal = std::make_unique<PtyTerminal>(terminalOptions());
    std::string error;
    ASSERT_TRUE(terminal->start(POUNCE_GAME_BINARY, {}, dir.path(), error)) << error;
    ASSERT_TRUE(terminal->waitForText("POUNCE!", WAIT_MS))
        << terminal->screen().text() << "\nlog:\n"
        << testsupport::readFile(dir.path() + "/dragonfly.log");
#endif
  }

  int exitStatus() {
    int status = -1;
    EXPECT_TRUE(terminal->waitForExit(WAIT_MS, status)) << "the game did not end";
    return status;
  }

  testsupport::TempDir dir;
  std::unique_ptr<PtyTerminal> terminal;
};

TEST_F(GameInTerminal, F1StartsAMatch) {
  EXPECT_FALSE(terminal->screen().contains("Player 1:"));
  terminal->send("\x1b[P");
  terminal->send("\x1b[1;1:3P");
  EXPECT_TRUE(terminal->waitForText("Player 1:", WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->screen().contains("Player 2:"));
}

TEST_F(GameInTerminal, F3OnTheTitleQuitsWithStatusZero) {
  terminal->send("\x1b[13~");
  terminal->send("\x1b[13;1:3~");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectGivenBack(*terminal);
  EXPECT_FALSE(terminal->screen().alternateScreen());
}

TEST_F(GameInTerminal, SigtermGivesTheTerminalBackAndEndsWithTheSignal) {
  terminal->signal(SIGTERM);
  int status = exitStatus();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  expectGivenBack(*terminal);
}

struct NoticeQuitCase {
  const char* name;
  bool in_match;     // the terminal shrinks during a match, else on the title
  std::string keys;  // what is typed on the "terminal too small" notice
};

void PrintTo(const NoticeQuitCase& c, std::ostream* os) { *os << c.name; }

class QuitOnTheNotice : public GameInTerminal,
                        public ::testing::WithParamInterface<NoticeQuitCase> {};

// The notice says Ctrl+C or F3 quits: so they do, whatever screen is behind it. During a match
// the F3 must not reach the match instead (there it knocks out both cats and play goes on).
TEST_P(QuitOnTheNotice, EndsTheGameWithStatusZeroAndTheTerminalGivenBack) {
  if (GetParam().in_match) {
    terminal->send("\x1b[P\x1b[1;1:3P");  // F1: a match starts
    ASSERT_TRUE(terminal->waitForText("Player 1:", WAIT_MS)) << terminal->screen().text();
  }
  terminal->resize(60, 20);
  ASSERT_TRUE(terminal->waitForText("Terminal too small.", WAIT_MS)) << terminal->screen().text();
  terminal->send(GetParam().keys);
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectGivenBack(*terminal);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, QuitOnTheNotice,
    ::testing::Values(NoticeQuitCase{"TitleF3", false, "\x1b[13~\x1b[13;1:3~"},
                      NoticeQuitCase{"TitleCtrlC", false, "\x1b[99;5u"},
                      NoticeQuitCase{"MatchF3", true, "\x1b[13~\x1b[13;1:3~"},
                      NoticeQuitCase{"MatchCtrlC", true, "\x1b[99;5u"}),
    [](const ::testing::TestParamInfo<NoticeQuitCase>& info) {
      return std::string(info.param.name);
    });

class GameInLegacyTerminal : public GameInTerminal {
 protected:
  PtyTerminal::Options terminalOptions() const override {
    PtyTerminal::Options options;
    options.kitty = false;
    options.rows = 26;
    return options;
  }
};

// A terminal without key releases: the title says so under the picture, and the notice goes
// once a match starts (the title screen is where it matters, not the arena).
TEST_F(GameInLegacyTerminal, TheTitleShowsTheNoReleaseNoticeAndTheMatchDoesNot) {
  const std::string notice = "This terminal reports no key releases";
  ASSERT_TRUE(terminal->waitFor(
      [&] { return terminal->screen().rowText(25).find(notice) != std::string::npos; }, WAIT_MS))
      << terminal->screen().text();
  EXPECT_TRUE(terminal->screen().contains("POUNCE!"));  // the picture is not hidden
  terminal->send("\x1bOP");                              // legacy F1
  ASSERT_TRUE(terminal->waitForText("Player 1:", WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->waitFor([&] { return !terminal->screen().contains(notice); }, WAIT_MS))
      << terminal->screen().text();
}

#ifdef POUNCE_GAME_BINARY
// What the player must read on stderr comes after the terminal is given back, where it stays
// on the screen: nothing of it while the game holds the terminal.
void expectAfterTheRestore(const PtyTerminal& terminal, const std::string& text) {
  const std::string& output = terminal.output();
  size_t leave = output.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos) << output;
  EXPECT_NE(output.find(text, leave), std::string::npos) << output;
  EXPECT_EQ(output.substr(0, leave).find(text), std::string::npos) << output;
}

// Started from a folder without the game's data (a build folder, say): the game does not
// show a blank screen; it ends with status 0 and says why, with the folder it looked in and
// what to do, once the terminal is back.
TEST(GameInTerminalWithoutData, SaysWhyAndWhatToDoAfterTheTerminalIsBack) {
  testsupport::TempDir dir;
  dir.write("df-config.txt", "frontend = terminal\n");
  PtyTerminal terminal{PtyTerminal::Options{}};
  std::string error;
  ASSERT_TRUE(terminal.start(POUNCE_GAME_BINARY, {}, dir.path(), error)) << error;
  int status = -1;
  ASSERT_TRUE(terminal.waitForExit(WAIT_MS, status)) << terminal.output();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(terminal.cookedModes());
  expectAfterTheRestore(terminal, "pounce: cannot start: no game data (sprites/ and sounds/) in " + dir.path());
  expectAfterTheRestore(terminal, "Start pounce from the folder that holds sprites/ and sounds/");
  expectAfterTheRestore(terminal, "--data DIR");
}

// A mistake in df-config.txt is not only in the log: the player reads it, naming the line,
// once the game has given the terminal back.
TEST(GameInTerminalWithABadSetting, ShowsTheWarningWithItsLineAfterTheTerminalIsBack) {
  testsupport::TempDir dir;
  dir.copyFromSource("tests/fixtures/game/sprites", "sprites");
  dir.copyFromSource("tests/fixtures/game/sounds", "sounds");
  dir.write("df-config.txt", "frontend = terminal\nsound_volume = loud\nfrontnd = window\n");
  PtyTerminal terminal{PtyTerminal::Options{}};
  std::string error;
  ASSERT_TRUE(terminal.start(POUNCE_GAME_BINARY, {}, dir.path(), error)) << error;
  ASSERT_TRUE(terminal.waitForText("POUNCE!", WAIT_MS)) << terminal.screen().text();
  terminal.send("\x1b[13~\x1b[13;1:3~");  // F3 on the title
  int status = -1;
  ASSERT_TRUE(terminal.waitForExit(WAIT_MS, status)) << terminal.output();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  expectAfterTheRestore(terminal, "pounce: df-config.txt:2: 'sound_volume' needs a whole number");
  expectAfterTheRestore(terminal, "pounce: df-config.txt:3: unknown key 'frontnd'");
}
#endif

}  // namespace
