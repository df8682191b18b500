// The terminal front end end to end in a pseudo-terminal, through a tiny program of its own:
// drawing, kitty and legacy keys, quitting, signals, suspension and a too-small terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>

#include "PtyTerminal.h"
#include "TempDir.h"

namespace {

using testsupport::PtyTerminal;

const int WAIT_MS = 10000;

const std::string POP_FLAGS = "\x1b[<u";
const std::string PUSH_FLAGS = "\x1b[>11u";
const std::string SHOW_CURSOR = "\x1b[?25h";
const std::string LEAVE_ALTERNATE = "\x1b[?1049l";
const std::string ENTER_ALTERNATE = "\x1b[?1049h";

// The terminal was given back: flags popped (kitty only), attributes reset, cursor shown and
// the alternate screen left, in that order, as the last thing written.
void expectRestoredAtEnd(const PtyTerminal& terminal, bool kitty) {
  EXPECT_TRUE(terminal.cookedModes()) << "the terminal was left in raw mode";
  const std::string& output = terminal.output();
  size_t leave = output.rfind(LEAVE_ALTERNATE);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(leave + LEAVE_ALTERNATE.size(), output.size()) << "something written after leaving";
  size_t show = output.rfind(SHOW_CURSOR);
  ASSERT_NE(show, std::string::npos);
  EXPECT_LT(show, leave);
  size_t reset = output.rfind("\x1b[0m");
  ASSERT_NE(reset, std::string::npos);
  EXPECT_LT(reset, show);
  // The tab stops the game set are the standard ones again, every eighth column.
  for (int x = 0; x < terminal.screen().columns(); ++x) {
    EXPECT_EQ(terminal.screen().tabStopAt(x), x > 0 && x % 8 == 0) << "tab stop at column " << x;
  }
  size_t pop = output.rfind(POP_FLAGS);
  if (kitty) {
    ASSERT_NE(pop, std::string::npos);
    EXPECT_LT(pop, reset);
    EXPECT_GT(pop, output.rfind(PUSH_FLAGS));
  } else {
    EXPECT_EQ(pop, std::string::npos);
  }
}

class ProbeRun : public ::testing::Test {
 protected:
  void start(const PtyTerminal::Options& options, const std::vector<std::string>& args = {}) {
    terminal = std::make_unique<PtyTerminal>(options);
    std::string error;
    ASSERT_TRUE(terminal->start(TERMINAL_PROBE_APP, args, dir.path(), error)) << error;
  }
  void startReady(const PtyTerminal::Options& options, const std::vector<std::string>& args = {}) {
    start(options, args);
    ASSERT_TRUE(terminal->waitForText("PROBE READY", WAIT_MS)) << terminal->screen().text();
  }
  int exitStatus() {
    int status = -1;
    EXPECT_TRUE(terminal->waitForExit(WAIT_MS, status)) << "the program did not end";
    return status;
  }

  testsupport::TempDir dir;
  std::unique_ptr<PtyTerminal> terminal;
};

TEST_F(ProbeRun, KittyTerminalGetsFlagsPushedInTheAlternateScreenAndReleasesReported) {
  startReady(PtyTerminal::Options{});
  const std::string& out = terminal->output();
  size_t enter = out.find(ENTER_ALTERNATE);
  ASSERT_NE(enter, std::string::npos);
  EXPECT_GT(out.find(PUSH_FLAGS), enter);
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
  EXPECT_TRUE(terminal->screen().alternateScreen());
  EXPECT_FALSE(terminal->screen().cursorVisible());
  EXPECT_EQ(terminal->screen().keyboardFlagsDepth(), 1);
  EXPECT_EQ(terminal->screen().foregroundAt(0, 0), 2);  // the title is green
  for (int x = 0; x < 80; ++x) {  // the game's tab stops, every third column
    EXPECT_EQ(terminal->screen().tabStopAt(x), x > 0 && x % 3 == 0) << "tab stop at column " << x;
  }
  EXPECT_FALSE(terminal->cookedModes());

  terminal->send("\x1b[P\x1b[1;1:3P");  // F1 pressed and released
  EXPECT_TRUE(terminal->waitForText("events: F1+ F1-", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1b[57441;2u");  // Left Shift down
  EXPECT_TRUE(terminal->waitForText("held: LEFTSHIFT", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1b[57441;2:2u\x1b[57441;1:3u");  // a repeat, then up
  EXPECT_TRUE(terminal->waitForText("F1+ F1- LEFTSHIFT+ LEFTSHIFT-", WAIT_MS))
      << terminal->screen().text();
  EXPECT_FALSE(terminal->screen().contains("held: LEFTSHIFT"));
}

// The program presents the same frame every 20 ms: once it is drawn, nothing more is written.
TEST_F(ProbeRun, RepeatedIdenticalFramesWriteNothing) {
  startReady(PtyTerminal::Options{});
  // The first frame may still be arriving in pieces when its title shows: wait for a pause.
  size_t drawn = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
  do {
    drawn = terminal->output().size();
  } while (terminal->waitFor([&] { return terminal->output().size() != drawn; }, 100) &&
           std::chrono::steady_clock::now() < deadline);
  EXPECT_FALSE(terminal->waitFor([&] { return terminal->output().size() != drawn; }, 300))
      << "written while idle: " << terminal->output().substr(drawn);
  terminal->send("\x1b[113u");  // Q pressed: exactly that change is drawn
  ASSERT_TRUE(terminal->waitForText("held: Q", WAIT_MS)) << terminal->screen().text();
  std::string change = terminal->output().substr(drawn);
  EXPECT_LT(change.size(), 40u) << change;
}

TEST_F(ProbeRun, F3QuitsWithStatusZeroAndGivesTheTerminalBack) {
  startReady(PtyTerminal::Options{});
  terminal->send("\x1b[13~");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestoredAtEnd(*terminal, true);
  EXPECT_FALSE(terminal->screen().alternateScreen());
  EXPECT_TRUE(terminal->screen().cursorVisible());
  EXPECT_EQ(terminal->screen().keyboardFlagsDepth(), 0);
}

TEST_F(ProbeRun, CtrlCIsACloseRequest) {
  startReady(PtyTerminal::Options{});
  terminal->send("\x1b[99;5u");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestoredAtEnd(*terminal, true);
}

class ProbeSignal : public ProbeRun, public ::testing::WithParamInterface<int> {};

TEST_P(ProbeSignal, RestoresThenDiesOfTheSignal) {
  startReady(PtyTerminal::Options{});
  terminal->signal(GetParam());
  int status = exitStatus();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), GetParam());
  expectRestoredAtEnd(*terminal, true);
}

// Every signal whose default action ends the program; SIGPIPE included, which must not end it
// with the terminal left raw either.
INSTANTIATE_TEST_SUITE_P(Signals, ProbeSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGALRM, SIGTRAP, SIGXCPU, SIGXFSZ, SIGSYS, SIGPIPE),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// A signal ignored by whoever started the program (nohup) stays ignored.
TEST_F(ProbeRun, ASignalIgnoredAtTheStartStaysIgnored) {
  startReady(PtyTerminal::Options{}, {"--ignore-sighup"});
  terminal->signal(SIGHUP);
  terminal->send("\x1b[113u");  // still running: Q is drawn as held
  ASSERT_TRUE(terminal->waitForText("held: Q", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1b[13~");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestoredAtEnd(*terminal, true);
}

// Random keys with Ctrl+Z and Ctrl+S among them, and no job-control shell: each Ctrl+Z gives the
// terminal back and takes it again at once, and a Ctrl+S typed while it is given back stops the
// terminal's output (done here at the start, so that it surely happens). The program must never
// block for good in writing to it, and a SIGTERM afterwards must still give the terminal back
// and end it.
TEST_F(ProbeRun, AFloodOfSuspendsAndFlowStopsNeverHangsTheProgram) {
  startReady(PtyTerminal::Options{});
  ASSERT_TRUE(terminal->stopOutput());
  std::mt19937 random(99);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> letter('a', 'z');
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) {
    std::string bytes;
    for (int i = 0; i < 64; ++i) {
      int p = pick(random);
      bytes += p < 3 ? '\x1a' : p < 6 ? '\x13' : static_cast<char>(letter(random));
    }
    terminal->send(bytes);
    terminal->waitFor([] { return false; }, 2);  // keeps reading what the program writes
  }
  terminal->signal(SIGTERM);
  int status = exitStatus();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(terminal->cookedModes()) << "the terminal was left in raw mode";
  size_t leave = terminal->output().rfind(LEAVE_ALTERNATE);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_GT(leave, terminal->output().rfind(ENTER_ALTERNATE));
}

TEST_F(ProbeRun, AnAbortStillGivesTheTerminalBack) {
  startReady(PtyTerminal::Options{}, {"--abort-on-f2"});
  terminal->send("\x1b[Q");  // F2: the program aborts
  int status = exitStatus();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  expectRestoredAtEnd(*terminal, true);
}

// A real fault: the terminal is given back first, then the fault reaches whoever handled it
// before (the default action, or a sanitizer's report), so the run must not end well.
TEST_F(ProbeRun, AFaultStillGivesTheTerminalBack) {
  startReady(PtyTerminal::Options{}, {"--fault-on-f2"});
  terminal->send("\x1b[Q");
  int status = exitStatus();
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::string& out = terminal->output();
  size_t leave = out.rfind(LEAVE_ALTERNATE);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_GT(leave, out.rfind(PUSH_FLAGS));
  EXPECT_GT(out.rfind(POP_FLAGS), out.rfind(PUSH_FLAGS));
  EXPECT_FALSE(terminal->screen().alternateScreen());
  EXPECT_EQ(terminal->screen().keyboardFlagsDepth(), 0);
  if (WIFSIGNALED(status)) {  // SIGABRT when a sanitizer reports the fault and aborts
    EXPECT_TRUE(WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT) << WTERMSIG(status);
  }
}

// Under a job-control shell Ctrl+Z stops the program with the terminal given back (modes
// restored, alternate screen left, flags popped); continuing it takes the terminal again.
TEST_F(ProbeRun, CtrlZSuspendsAndContinueTakesTheTerminalAgain) {
  PtyTerminal::Options options;
  options.job_control = true;
  startReady(options);
  terminal->send("\x1b[57441;2u");  // Left Shift held while suspending
  ASSERT_TRUE(terminal->waitForText("held: LEFTSHIFT", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1b[122;5u");  // Ctrl+Z
  ASSERT_TRUE(terminal->waitForText("[stopped, modes restored]", WAIT_MS))
      << terminal->screen().text();
  EXPECT_FALSE(terminal->screen().alternateScreen());
  EXPECT_TRUE(terminal->screen().cursorVisible());
  EXPECT_EQ(terminal->screen().keyboardFlagsDepth(), 0);
  size_t stopped_at = terminal->output().size();

  terminal->send("fg\r");
  ASSERT_TRUE(terminal->waitForText("PROBE READY", WAIT_MS)) << terminal->screen().text();
  std::string after = terminal->output().substr(stopped_at);
  EXPECT_NE(after.find(ENTER_ALTERNATE), std::string::npos);
  EXPECT_NE(after.find(PUSH_FLAGS), std::string::npos);
  EXPECT_EQ(terminal->screen().keyboardFlagsDepth(), 1);
  // The shift key's release went to the shell meanwhile: it was let go on suspending.
  EXPECT_TRUE(terminal->waitForText("LEFTSHIFT+ LEFTSHIFT-", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1b[13~");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestoredAtEnd(*terminal, true);
}

// A stop sent from outside (kill -TSTP, not Ctrl+Z) under a job-control shell: the terminal is
// given back, and once the shell continues the program with SIGCONT it is taken again and a key
// held before the stop is let go, since its release went to the shell.
TEST_F(ProbeRun, KillTstpStopsAndTheShellsContinueReleasesHeldKeys) {
  PtyTerminal::Options options;
  options.job_control = true;
  startReady(options);
  terminal->send("\x1b[57441;2u");  // Left Shift down
  ASSERT_TRUE(terminal->waitForText("held: LEFTSHIFT", WAIT_MS)) << terminal->screen().text();
  terminal->signalForeground(SIGTSTP);
  ASSERT_TRUE(terminal->waitForText("[stopped, modes restored]", WAIT_MS)) << terminal->screen().text();
  EXPECT_FALSE(terminal->screen().alternateScreen());
  terminal->send("\r");  // the shell continues the job: kill(-job, SIGCONT)
  ASSERT_TRUE(terminal->waitForText("PROBE READY", WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->waitForText("LEFTSHIFT+ LEFTSHIFT-", WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->screen().alternateScreen());
  terminal->send("\x1b[13~");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestoredAtEnd(*terminal, true);
}

// kill -TSTP and kill -CONT without a job-control shell: the kernel drops the stop of an
// orphaned process group, so the terminal is given back and taken again at once; held keys are
// let go all the same, and the SIGCONT after it changes nothing.
TEST_F(ProbeRun, KillTstpThenKillContWithoutJobControlReleasesHeldKeysAndGoesOn) {
  startReady(PtyTerminal::Options{});
  terminal->send("\x1b[57441;2u");  // Left Shift down
  ASSERT_TRUE(terminal->waitForText("held: LEFTSHIFT", WAIT_MS)) << terminal->screen().text();
  size_t before = terminal->output().size();
  terminal->signal(SIGTSTP);
  ASSERT_TRUE(terminal->waitFor(
      [&] {
        std::string after = terminal->output().substr(before);
        size_t leave = after.find(LEAVE_ALTERNATE);
        return leave != std::string::npos && after.find(ENTER_ALTERNATE, leave) != std::string::npos;
      },
      WAIT_MS));
  EXPECT_TRUE(terminal->waitForText("LEFTSHIFT+ LEFTSHIFT-", WAIT_MS)) << terminal->screen().text();
  terminal->signal(SIGCONT);
  terminal->send("\x1b[57441;2u");  // still reading keys
  EXPECT_TRUE(terminal->waitForText("LEFTSHIFT- LEFTSHIFT+", WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->screen().alternateScreen());
  terminal->send("\x1b[13~");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Without job control (an orphaned process group) the kernel will not stop the program:
// Ctrl+Z gives the terminal back and takes it again at once, and the program goes on.
// A signal while the start-up queries are still unanswered (a silent terminal makes the
// front end wait for them) still leaves the modes as they were.
TEST_F(ProbeRun, ASignalDuringTheStartUpQueriesRestoresTheModes) {
  PtyTerminal::Options options;
  options.kitty = false;
  options.device_attributes = false;
  start(options);
  ASSERT_TRUE(terminal->waitFor(
      [&] { return terminal->output().find("\x1b[c") != std::string::npos; }, WAIT_MS));
  terminal->signal(SIGTERM);
  int status = exitStatus();
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  expectRestoredAtEnd(*terminal, false);
}

TEST_F(ProbeRun, CtrlZWithoutJobControlGoesOn) {
  startReady(PtyTerminal::Options{});
  size_t before = terminal->output().size();
  terminal->send("\x1b[122;5u");
  ASSERT_TRUE(terminal->waitFor(
      [&] {
        std::string after = terminal->output().substr(before);
        size_t leave = after.find(LEAVE_ALTERNATE);
        return leave != std::string::npos &&
               after.find(ENTER_ALTERNATE, leave) != std::string::npos;
      },
      WAIT_MS));
  ASSERT_TRUE(terminal->waitForText("PROBE READY", WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->screen().alternateScreen());
  EXPECT_EQ(terminal->screen().keyboardFlagsDepth(), 1);
  terminal->send("\x1b[13~");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ProbeRun, SynchronizedOutputIsUsedWhenTheTerminalHasIt) {
  PtyTerminal::Options options;
  options.synchronized = true;
  startReady(options);
  EXPECT_NE(terminal->output().find("\x1b[?2026h"), std::string::npos);
  terminal->send("\x1b[13~");
  exitStatus();
  expectRestoredAtEnd(*terminal, true);
  EXPECT_NE(terminal->output().rfind("\x1b[?2026l"), std::string::npos);
}

// Neither the mode's set nor its reset reaches a terminal that did not report it, on the way
// out included: kitty complains in its log about every unknown mode it is sent.
TEST_F(ProbeRun, WithoutSynchronizedOutputTheModeIsNeverSent) {
  startReady(PtyTerminal::Options{});
  terminal->send("\x1b[13~");
  exitStatus();
  expectRestoredAtEnd(*terminal, true);
  EXPECT_EQ(terminal->output().find("\x1b[?2026h"), std::string::npos);
  EXPECT_EQ(terminal->output().find("\x1b[?2026l"), std::string::npos);
}

// kitty sends a release when focus leaves it with a key held, and reports the next press of
// that key after focus returns as a repeat: such a repeat is the key going down.
TEST_F(ProbeRun, ARepeatOfAKeyThatIsNotDownIsAPress) {
  startReady(PtyTerminal::Options{});
  terminal->send("\x1b[113;1:2u");  // Q repeated, never reported pressed
  ASSERT_TRUE(terminal->waitForText("held: Q", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1b[113;1:2u\x1b[113;1:3u");  // a real repeat, then the release
  ASSERT_TRUE(terminal->waitForText("events: Q+ Q-", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1b[113;1:2u");  // after the release, a repeat presses again
  EXPECT_TRUE(terminal->waitForText("events: Q+ Q- Q+", WAIT_MS)) << terminal->screen().text();
}

struct LegacyCase {
  const char* name;
  bool device_attributes;  // false: a terminal that answers nothing (the wait times out)
};

void PrintTo(const LegacyCase& c, std::ostream* os) { *os << c.name; }

class LegacyProbe : public ProbeRun, public ::testing::WithParamInterface<LegacyCase> {};

TEST_P(LegacyProbe, WarnsAndEmulatesHeldKeys) {
  PtyTerminal::Options options;
  options.kitty = false;
  options.device_attributes = GetParam().device_attributes;
  startReady(options);
  EXPECT_EQ(terminal->output().find(PUSH_FLAGS), std::string::npos);

  terminal->send("d");
  ASSERT_TRUE(terminal->waitForText("held: D", WAIT_MS)) << terminal->screen().text();
  // No repeat follows: the emulation lets go after its grace period.
  EXPECT_TRUE(terminal->waitForText("events: D+ D-", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1bOR");  // legacy F3
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestoredAtEnd(*terminal, false);
}

INSTANTIATE_TEST_SUITE_P(Terminals, LegacyProbe,
                         ::testing::Values(LegacyCase{"Answering", true},
                                           LegacyCase{"Silent", false}),
                         [](const ::testing::TestParamInfo<LegacyCase>& info) {
                           return std::string(info.param.name);
                         });

struct NoticeCase {
  const char* name;
  bool kitty;
  bool allowed;
  int rows;
  int notice_row;  // where the notice's first line is; -1: no notice anywhere
};

void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class NoReleaseNotice : public ProbeRun, public ::testing::WithParamInterface<NoticeCase> {};

// A terminal without key releases gets the notice while the program allows notices: over the
// picture's bottom row when the terminal is just large enough, under the picture when it has
// rows to spare (there the picture's own bottom row stays as drawn). Never in a kitty terminal
// or while notices are not allowed.
TEST_P(NoReleaseNotice, IsShownWhereItFitsOnlyWhereItMatters) {
  const NoticeCase& c = GetParam();
  PtyTerminal::Options options;
  options.kitty = c.kitty;
  options.rows = c.rows;
  std::vector<std::string> args;
  if (c.allowed) args.push_back("--notices");
  startReady(options, args);
  const std::string first_line = "This terminal reports no key releases";
  if (c.notice_row < 0) {
    // A notice would follow the first frame at once; a few frames later there still is none.
    EXPECT_FALSE(terminal->waitForText(first_line, 300)) << terminal->screen().text();
    EXPECT_EQ(terminal->output().find(first_line), std::string::npos);
    return;
  }
  ASSERT_TRUE(terminal->waitFor(
      [&] { return terminal->screen().rowText(c.notice_row).find(first_line) != std::string::npos; },
      WAIT_MS))
      << terminal->screen().text();
  // With rows to spare the whole notice is shown, with what to do about it.
  EXPECT_EQ(terminal->screen().contains("frontend = window"), c.rows > 24) << terminal->screen().text();
  // The picture is where it belongs, the notice did not push it.
  EXPECT_EQ(terminal->screen().rowText((c.rows - 24) / 2).substr(0, 11), "PROBE READY");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, NoReleaseNotice,
    ::testing::Values(NoticeCase{"OverTheBottomRow", false, true, 24, 23},
                      NoticeCase{"BelowThePicture", false, true, 32, 28},
                      NoticeCase{"NotInKitty", true, true, 30, -1},
                      NoticeCase{"NotWhenNotAllowed", false, false, 30, -1}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// The renderer repeats a character (CSI n b) only where the start-up probe found the terminal
// does; the picture is right either way.
TEST_F(ProbeRun, CharactersAreRepeatedOnlyWhereTheTerminalRepeatsThem) {
  for (bool repeat : {true, false}) {
    SCOPED_TRACE(repeat ? "repeating terminal" : "terminal without repeat");
    PtyTerminal::Options options;
    options.repeat = repeat;
    startReady(options);
    ASSERT_TRUE(terminal->waitForText(std::string(40, '='), WAIT_MS)) << terminal->screen().text();
    EXPECT_EQ(terminal->screen().rowText(5).substr(0, 41), std::string(40, '=') + " ");
    const std::string& out = terminal->output();
    EXPECT_EQ(out.find("=\x1b[39b") != std::string::npos, repeat);
    EXPECT_EQ(out.find(std::string(40, '=')) != std::string::npos, !repeat);
    terminal->send("\x1b[13~");
    exitStatus();
  }
}

// A terminal that answers the private cursor report in the plain form: the answer is no key
// (on row 1 it would read as F3 and end the program), and no repeat is used.
TEST_F(ProbeRun, APlainAnswerToTheRepeatProbeIsNoKeyAndNoRepeat) {
  PtyTerminal::Options options;
  options.plain_cursor_report = true;
  startReady(options);
  ASSERT_TRUE(terminal->waitForText(std::string(40, '='), WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->screen().contains("events: ")) << terminal->screen().text();
  EXPECT_FALSE(terminal->screen().contains("F3")) << terminal->screen().text();
  EXPECT_EQ(terminal->output().find("=\x1b[39b"), std::string::npos);
  int status = 0;
  EXPECT_FALSE(terminal->waitForExit(300, status)) << "the program ended";
}

TEST_F(ProbeRun, ALoneEscByteBecomesTheEscapeKeyOnceNothingFollows) {
  PtyTerminal::Options options;
  options.kitty = false;
  startReady(options);
  terminal->send("\x1b");
  EXPECT_TRUE(terminal->waitForText("events: ESCAPE+", WAIT_MS)) << terminal->screen().text();
}

TEST_F(ProbeRun, LegacyCtrlCByteCloses) {
  PtyTerminal::Options options;
  options.kitty = false;
  startReady(options);
  terminal->send("\x03");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestoredAtEnd(*terminal, false);
}

// kitty's default window (71x22 cells) gets the notice, with the whole command that opens
// kitty at the size the game needs.
TEST_F(ProbeRun, ATooSmallTerminalWaitsUntilItIsEnlarged) {
  PtyTerminal::Options options;
  options.columns = 71;
  options.rows = 22;
  start(options);
  ASSERT_TRUE(terminal->waitForText("Terminal too small.", WAIT_MS)) << terminal->screen().text();
  EXPECT_TRUE(terminal->screen().contains("at least 80x24"));
  EXPECT_TRUE(terminal->screen().contains("it is 71x22 now"));
  EXPECT_TRUE(terminal->screen().contains("kitty -o initial_window_width=80c -o initial_window_height=24c"))
      << terminal->screen().text();
  EXPECT_TRUE(terminal->screen().contains("Ctrl+Shift+minus"));
  EXPECT_FALSE(terminal->screen().contains("PROBE READY"));
  terminal->resize(100, 30);
  ASSERT_TRUE(terminal->waitForText("PROBE READY", WAIT_MS)) << terminal->screen().text();
  // Centred: (100 - 80) / 2 columns and (30 - 24) / 2 rows in.
  EXPECT_EQ(terminal->screen().rowText(3).substr(10, 11), "PROBE READY");
}

// The model screen starts blank after a resize and the frame itself does not change, so the
// picture only comes back if the resize makes the front end draw everything again; one more
// column and row keep the picture where it was, a larger size moves it to the new centre.
// The game's tab stops follow the width, and the standard ones come back over all of it.
TEST_F(ProbeRun, AResizeRedrawsThePictureCentredInTheNewSize) {
  startReady(PtyTerminal::Options{});
  const struct {
    int columns, rows, x, y;
  } sizes[] = {{81, 25, 0, 0}, {100, 30, 10, 3}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    terminal->resize(size.columns, size.rows);
    EXPECT_TRUE(terminal->waitFor(
        [&] {
          return terminal->screen().rowText(size.y).substr(static_cast<size_t>(size.x), 11) == "PROBE READY";
        },
        WAIT_MS))
        << terminal->screen().text();
    // The game's tab stops cover the new width before the picture is drawn again.
    for (int x = 0; x < size.columns; ++x) {
      EXPECT_EQ(terminal->screen().tabStopAt(x), x > 0 && x % 3 == 0) << "tab stop at column " << x;
    }
  }
  terminal->send("\x1b[13~");
  exitStatus();
  expectRestoredAtEnd(*terminal, true);
}

TEST_F(ProbeRun, F3QuitsWhileWaitingForALargerTerminal) {
  PtyTerminal::Options options;
  options.columns = 40;
  options.rows = 10;
  start(options);
  ASSERT_TRUE(terminal->waitForText("Terminal too small.", WAIT_MS)) << terminal->screen().text();
  terminal->send("\x1b[13~");
  int status = exitStatus();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expectRestoredAtEnd(*terminal, true);
}

// Not a terminal: the program is started with its input from /dev/null and its output into
// a pipe; opening must fail with a one-line reason.
TEST(TerminalFrontEnd, RefusesToOpenWithoutATerminal) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_RDONLY);
    dup2(null_fd, STDIN_FILENO);
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    ::close(pipe_fds[0]);
    execl(TERMINAL_PROBE_APP, TERMINAL_PROBE_APP, static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(pipe_fds[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(text,
            "terminal front end: the terminal front end needs a terminal, but standard input is "
            "not one\n");
}

}  // namespace
