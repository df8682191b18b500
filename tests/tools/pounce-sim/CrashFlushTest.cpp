// Tests of pounce-sim's fatal-signal handlers: the log lines it gathered reach the file when
// a fault, an abort or a termination signal ends the process, and the process still dies of it.
#include "CrashFlush.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "TempDir.h"
#include "df/LogManager.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
const bool SANITIZED = true;
#else
const bool SANITIZED = false;
#endif
#else
const bool SANITIZED = false;
#endif

void writeToReadOnlyPage() {
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) _exit(3);
  *static_cast<volatile char*>(page) = 1;  // a real access fault
}

// Waits for the child to a deadline; kills it and fails if it hangs.
int waitForChild(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the child did not end";
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

TEST(CrashFlushTest, GatheredLinesReachTheLogWhenAFatalSignalEndsTheRun) {
  struct Case {
    const char* name;
    int signal_number;
    void (*end)();
  };
  const Case cases[] = {
      {"access fault", SIGSEGV, writeToReadOnlyPage},
      {"abort", SIGABRT, [] { std::abort(); }},
      {"SIGTERM sent", SIGTERM, [] { kill(getpid(), SIGTERM); }},
      {"SIGINT raised", SIGINT, [] { raise(SIGINT); }},
      {"SIGHUP sent", SIGHUP, [] { kill(getpid(), SIGHUP); }},
  };
  // A few lines wait in the block being filled; many fill blocks that the log's thread is
  // still writing, or has yet to take, when the signal comes.
  for (const int lines : {100, 30000}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(lines);
    testsupport::TempDir dir;
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
      df::LogManager& log = df::LogManager::getInstance();
      if (log.startUp() != 0) _exit(3);
      log.setFlush(false);
      sim::installCrashFlush();
      for (int i = 0; i < lines; ++i) log.writeLog("line %d before the end", i);
      c.end();
      _exit(0);  // reached only if the signal was swallowed
    }
    const int status = waitForChild(child);
    // Under a sanitizer the fault reaches its handler after the log was written, which reports
    // it and exits with a failure, or aborts (abort_on_error).
    const bool sanitizer_ends_it = SANITIZED && c.signal_number == SIGSEGV;
    const bool died = WIFSIGNALED(status)
                          ? WTERMSIG(status) == c.signal_number ||
                                (sanitizer_ends_it && WTERMSIG(status) == SIGABRT)
                          : sanitizer_ends_it && WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
                                WEXITSTATUS(status) != 3;
    EXPECT_TRUE(died) << c.name << ": status " << status;
    // Every line, once and in order.
    std::istringstream text(testsupport::readFile(df::LOGFILE_NAME));
    std::string line;
    int next = 0;
    while (std::getline(text, line) && line.size() > 13 &&
           line.substr(12) == " frame 0: line " + std::to_string(next) + " before the end") {
      ++next;
    }
    EXPECT_EQ(lines, next) << c.name << ": the line after the last in order: " << line;
    EXPECT_FALSE(std::getline(text, line)) << c.name << ": more after them: " << line;
  }
  }
}

}  // namespace
