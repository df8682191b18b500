// The game hosting an online session in a pseudo-terminal, with a pounce-sim guest: the title says
// the other player is connected, the guest's F1 starts the match on the host's screen, F4 shows
// the status line, and when the guest leaves the host ends with status 0 and says "the other
// player left" after giving the terminal back. The session's keys go to a new recording beside
// an earlier one, which stays whole. The host's own F3 in a match (it knocks out both cats) does
// not keep it from saying so when the guest later leaves from the title. A stopping signal to
// either program sends its goodbye first, so the other one hears at once that it left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "PtyTerminal.h"
#include "ReservedPort.h"
#include "TempDir.h"

namespace {

using testsupport::PtyTerminal;

const int WAIT_MS = 20000;

class OnlineInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(POUNCE_GAME_BINARY) || !defined(POUNCE_SIM) || !defined(POUNCE_ONLINE_TESTS)
    GTEST_SKIP() << "the game, pounce-sim or online play is not part of this build";
#endif
  }

  // The game hosts on the fixture data with `settings`; once it listens, a pounce-sim guest joins
  // and plays `guest_keys` for `guest_frames` frames.
  void host(const std::string& settings, const std::string& guest_keys, const char* guest_frames) {
#if defined(POUNCE_GAME_BINARY) && defined(POUNCE_SIM) && defined(POUNCE_ONLINE_TESTS)
    dir.copyFromSource("tests/fixtures/game/sprites", "sprites");
    dir.copyFromSource("tests/fixtures/game/sounds", "sounds");
    dir.write("df-config.txt", "frontend = terminal\n" + settings);
    dir.copyFromSource("tests/fixtures/game", "guest");
    dir.write("guest-keys.txt", guest_keys);
    const std::string port = reserved.text();
    std::string error;
    ASSERT_TRUE(terminal.start(POUNCE_GAME_BINARY, {"--host", port}, dir.path(), error)) << error;
    ASSERT_TRUE(terminal.waitForText("waiting for the other player on port " + port, WAIT_MS))
        << terminal.output();
    guest = fork();
    if (guest == 0) {
      const int err = open("guest-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      execl(POUNCE_SIM, POUNCE_SIM, "--data", "guest", "--join", ("127.0.0.1:" + port).c_str(), "--frames",
            guest_frames, "--input", "guest-keys.txt", static_cast<char*>(nullptr));
      _exit(127);
    }
#else
    (void)settings;
    (void)guest_keys;
    (void)guest_frames;
#endif
  }

  // Both programs end; the host with status 0 and the terminal given back. The guest's status.
  int bothEnd() {
    int status = -1;
    EXPECT_TRUE(terminal.waitForExit(WAIT_MS, status)) << "the host did not end";
    int guest_status = -1;
    if (guest > 0) waitpid(guest, &guest_status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(terminal.cookedModes()) << "the terminal was left in raw mode";
    return guest_status;
  }

  // What the host's terminal showed after it gave the terminal back.
  std::string afterTheGame() const {
    const std::string& out = terminal.output();
    const size_t left_screen = out.rfind("\x1b[?1049l");
    return left_screen == std::string::npos ? std::string() : out.substr(left_screen);
  }

  testsupport::TempDir dir;
  testsupport::ReservedPort reserved;  // the host's port, kept from every other test until this one ends
  PtyTerminal terminal{PtyTerminal::Options{}};
  pid_t guest = -1;
};

bool endedWithZero(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

TEST_F(OnlineInTerminal, TheGuestsF1StartsTheHostsMatchAndItsLeavingEndsIt) {
  const std::string earlier = "# pounce key recording\n# seed 7\n10 press A\n";
  dir.write("keys.txt", earlier);
  ASSERT_NO_FATAL_FAILURE(
      host("record_file = keys.txt\n", "45 press F1\n46 release F1\n60 press J\n90 release J\n", "150"));
  EXPECT_TRUE(terminal.waitForText("the other player is connected, round trip", WAIT_MS)) << terminal.screen().text();
  EXPECT_TRUE(terminal.waitForText("Player 1:", WAIT_MS)) << terminal.screen().text();
  // F4 shows the link's figures over the match.
  terminal.send("\x1b[S");
  terminal.send("\x1b[1;1:3S");
  EXPECT_TRUE(terminal.waitForText("waited", WAIT_MS)) << terminal.screen().text();

  EXPECT_TRUE(endedWithZero(bothEnd()));
  EXPECT_NE(afterTheGame().find("the other player left"), std::string::npos) << terminal.output();

  EXPECT_EQ(testsupport::readFile(dir.path() + "/keys.txt"), earlier);
  const std::string recording = testsupport::readFile(dir.path() + "/keys-2.txt");
  EXPECT_EQ(recording.rfind("# pounce key recording\n# seed ", 0), 0u) << recording;
  EXPECT_NE(recording.find(" press F1\n"), std::string::npos) << recording;
}

TEST_F(OnlineInTerminal, TheHostsF3InAMatchStillLetsItSayTheGuestLeft) {
  // The guest starts a match, pauses it, ends it with Enter, and quits from the title.
  ASSERT_NO_FATAL_FAILURE(host("",
                               "45 press F1\n46 release F1\n150 press ESCAPE\n151 release ESCAPE\n"
                               "160 press RETURN\n161 release RETURN\n200 press F3\n201 release F3\n",
                               "400"));
  EXPECT_TRUE(terminal.waitForText("Player 1:", WAIT_MS)) << terminal.screen().text();
  // F3 held in the match until the knocked-out cats' death effects or respawn markers show, so
  // its press and its release come in different frames.
  terminal.send("\x1b[13~");
  EXPECT_TRUE(terminal.waitFor(
      [&] {
        const testsupport::ScreenModel& screen = terminal.screen();
        return screen.contains("*1*") || screen.contains("o1o") || screen.contains("O1O");
      },
      WAIT_MS))
      << terminal.screen().text();
  terminal.send("\x1b[13;1:3~");

  EXPECT_TRUE(endedWithZero(bothEnd()));
  EXPECT_NE(afterTheGame().find("the other player left"), std::string::npos) << terminal.output();
}

TEST_F(OnlineInTerminal, TheHostsOwnF3OnTheTitleEndsItWithoutSayingTheGuestLeft) {
  ASSERT_NO_FATAL_FAILURE(host("", "", "400"));
  EXPECT_TRUE(terminal.waitForText("the other player is connected", WAIT_MS)) << terminal.screen().text();
  terminal.send("\x1b[13~\x1b[13;1:3~");  // a quick tap of F3

  bothEnd();
  EXPECT_EQ(afterTheGame().find("the other player left"), std::string::npos) << terminal.output();
}

TEST_F(OnlineInTerminal, ASignalToTheHostSaysGoodbyeBeforeItGivesTheTerminalBackAndEnds) {
  ASSERT_NO_FATAL_FAILURE(host("", "", "3000"));
  EXPECT_TRUE(terminal.waitForText("the other player is connected", WAIT_MS)) << terminal.screen().text();
  terminal.signal(SIGTERM);

  int status = -1;
  ASSERT_TRUE(terminal.waitForExit(WAIT_MS, status)) << "the host did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "ends as the signal would: " << status;
  EXPECT_TRUE(terminal.cookedModes()) << "the terminal was left in raw mode";
  EXPECT_NE(afterTheGame().find("stopped; the other player was told"), std::string::npos) << terminal.output();
  int guest_status = -1;
  waitpid(guest, &guest_status, 0);
  const std::string said = testsupport::readFile(dir.path() + "/guest-err.txt");
  EXPECT_TRUE(WIFEXITED(guest_status) && WEXITSTATUS(guest_status) == 4) << guest_status;
  EXPECT_NE(said.find("the other player left"), std::string::npos) << said;
}

TEST_F(OnlineInTerminal, ASignalToTheGuestIsItsLeavingForTheHost) {
  ASSERT_NO_FATAL_FAILURE(host("", "", "3000"));
  EXPECT_TRUE(terminal.waitForText("the other player is connected", WAIT_MS)) << terminal.screen().text();
  kill(guest, SIGINT);
  int guest_status = -1;
  waitpid(guest, &guest_status, 0);
  guest = -1;
  EXPECT_TRUE(WIFSIGNALED(guest_status) && WTERMSIG(guest_status) == SIGINT) << guest_status;

  bothEnd();
  EXPECT_NE(afterTheGame().find("the other player left"), std::string::npos) << terminal.output();
  EXPECT_EQ(afterTheGame().find("the connection was lost"), std::string::npos) << terminal.output();
}

// A guest lost in the middle of a session: the host's screen counts the silence down, then the
// host gives the terminal back, says so, and waits for a guest again; the next one plays.
TEST_F(OnlineInTerminal, AHostWhoseGuestIsLostWaitsForAnotherGuest) {
  ASSERT_NO_FATAL_FAILURE(host("", "", "3000"));
  EXPECT_TRUE(terminal.waitForText("the other player is connected", WAIT_MS)) << terminal.screen().text();
  kill(guest, SIGKILL);
  waitpid(guest, nullptr, 0);
  guest = -1;
  EXPECT_TRUE(terminal.waitForText("waiting for the other player... ", WAIT_MS)) << terminal.screen().text();
  const std::string waiting = "waiting for the other player on port ";
  ASSERT_TRUE(terminal.waitFor(
      [&] {
        const std::string& out = terminal.output();
        const size_t first = out.find(waiting);
        return first != std::string::npos && out.find(waiting, first + 1) != std::string::npos;
      },
      WAIT_MS))
      << terminal.output();
  EXPECT_NE(afterTheGame().find("the connection was lost"), std::string::npos) << terminal.output();

  // The second guest joins the same port and leaves after its frames.
  const size_t port_at = terminal.output().find(waiting) + waiting.size();
  const std::string port = terminal.output().substr(port_at, terminal.output().find(';', port_at) - port_at);
  guest = fork();
  if (guest == 0) {
    execl(POUNCE_SIM, POUNCE_SIM, "--data", "guest", "--join", ("127.0.0.1:" + port).c_str(), "--frames", "60",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  EXPECT_TRUE(endedWithZero(bothEnd()));
  EXPECT_NE(afterTheGame().find("the other player left"), std::string::npos) << terminal.output();
}

// A guest whose host is lost plays on at the offline title instead of ending; its exit status
// still says the online session failed (4).
TEST_F(OnlineInTerminal, AGuestWhoseHostIsLostGoesOnAtTheTitleOffline) {
#if defined(POUNCE_GAME_BINARY) && defined(POUNCE_SIM) && defined(POUNCE_ONLINE_TESTS)
  dir.copyFromSource("tests/fixtures/game/sprites", "sprites");
  dir.copyFromSource("tests/fixtures/game/sounds", "sounds");
  dir.write("df-config.txt", "frontend = terminal\n");
  dir.copyFromSource("tests/fixtures/game", "hostdata");
  const std::string port = reserved.text();
  const pid_t sim_host = fork();
  if (sim_host == 0) {
    const int err = open("host-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    execl(POUNCE_SIM, POUNCE_SIM, "--data", "hostdata", "--host", port.c_str(), "--frames", "3000",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string error;
  ASSERT_TRUE(terminal.start(POUNCE_GAME_BINARY, {"--join", "127.0.0.1:" + port}, dir.path(), error)) << error;
  EXPECT_TRUE(terminal.waitForText("the other player is connected", WAIT_MS)) << terminal.screen().text();
  kill(sim_host, SIGKILL);
  waitpid(sim_host, nullptr, 0);
  EXPECT_TRUE(terminal.waitForText("waiting for the other player... ", WAIT_MS)) << terminal.screen().text();
  ASSERT_TRUE(terminal.waitFor(
      [&] { return terminal.output().find("the game goes on here, offline") != std::string::npos; }, WAIT_MS))
      << terminal.output();
  // The title again, in the terminal, until F3.
  ASSERT_TRUE(terminal.waitFor(
      [&] {
        const std::string& out = terminal.output();
        return out.find("\x1b[?1049h", out.find("the game goes on here, offline")) != std::string::npos;
      },
      WAIT_MS))
      << terminal.output();
  terminal.send("\x1b[13~\x1b[13;1:3~");
  int status = -1;
  ASSERT_TRUE(terminal.waitForExit(WAIT_MS, status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
  EXPECT_TRUE(terminal.cookedModes());
  EXPECT_NE(terminal.output().find("the connection was lost"), std::string::npos) << terminal.output();
#endif
}

}  // namespace
