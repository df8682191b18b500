// The program itself: F3 on the title screen ends it with status 0, and when the engine
// cannot start it logs the failure, shuts down and still exits with status 0, having loaded nothing.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "TempDir.h"

#ifdef POUNCE_PROGRAM

TEST(EntryPoint, AFailedEngineStartStillExitsWithZero) {
  testsupport::TempDir dir;
  // With no configuration the engine picks a front end by itself: no display for a window and
  // no terminal on standard input and output leave it none, so its start fails. The folder holds
  // no game data, so the log goes to the state folder.
  std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME='" +
                        dir.path() + "/state' '" + std::string(POUNCE_PROGRAM) +
                        "' < /dev/null > output.txt 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << testsupport::readFile(dir.path() + "/output.txt");
  std::string log = testsupport::readFile(dir.path() + "/state/pounce/dragonfly.log");
  EXPECT_NE(log.find("Error starting game manager!"), std::string::npos) << log;
  // Nothing was loaded: with no data folder every load would have named its file in the log,
  // and the title screen would have missed its picture.
  EXPECT_EQ(log.find("sprites/"), std::string::npos) << log;
  EXPECT_EQ(log.find("GameStart::GameStart()"), std::string::npos) << log;
}

namespace {

// Reads what the program writes to its terminal for up to `polls` x 100 ms, until `wanted` has
// appeared (or, with an empty `wanted`, until the program has ended). The limit is a deadline:
// once the program closes its terminal, poll returns at once, and a count of polls would run
// out before the program has been reaped.
bool readUntil(int fd, pid_t pid, const std::string& wanted, std::string& output, int& status, int polls) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 * polls);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[4096];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) output.append(buffer, static_cast<size_t>(n));
      else usleep(10000);  // hung up: the program is ending
    }
    if (!wanted.empty() && output.find(wanted) != std::string::npos) return true;
    if (wanted.empty() && waitpid(pid, &status, WNOHANG) == pid) return true;
  }
  return false;
}

}  // namespace

TEST(EntryPoint, F3OnTheTitleScreenQuitsWithZero) {
  testsupport::TempDir dir;
  dir.copyFromSource("tests/fixtures/game", ".");
  dir.write("df-config.txt", "frontend = terminal\n");
  int fd = -1;
  pid_t pid = forkpty(&fd, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("TERM", "xterm", 1);
    execl(POUNCE_PROGRAM, "pounce", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string output;
  int status = 0;
  // The title picture on the terminal shows the game loop is running.
  bool titled = readUntil(fd, pid, "POUNCE!", output, status, 100);
  EXPECT_TRUE(titled) << output;
  const char f3[] = "\x1bOR";
  ASSERT_EQ(write(fd, f3, 3), 3);
  bool ended = readUntil(fd, pid, "", output, status, 100);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(fd);
  ASSERT_TRUE(ended) << "still running after F3";
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Off the terminal (here the headless front end, as for the window) a mistake in df-config.txt
// reaches stderr at once, naming its line, while the game goes on.
TEST(EntryPoint, ASettingsWarningReachesStderrAtOnceWhenTheGameHoldsNoTerminal) {
  testsupport::TempDir dir;
  dir.copyFromSource("tests/fixtures/game", ".");
  dir.write("df-config.txt", "frontend = headless\nfrontnd = window\n");
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    execl(POUNCE_PROGRAM, "pounce", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  std::string output;
  int status = 0;
  const std::string warning = "pounce: df-config.txt:2: unknown key 'frontnd'";
  bool warned = readUntil(err[0], pid, warning, output, status, 100);
  bool still_running = waitpid(pid, &status, WNOHANG) == 0;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  close(err[0]);
  EXPECT_TRUE(warned) << output;
  EXPECT_TRUE(still_running) << "the game ended: " << output;
}

#endif
