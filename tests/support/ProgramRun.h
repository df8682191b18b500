// A program started in the background in a chosen folder with chosen environment variables,
// its output sent to files, watched to a deadline and stopped by SIGTERM when the test is done.
#ifndef POUNCE_TEST_PROGRAM_RUN_H
#define POUNCE_TEST_PROGRAM_RUN_H

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ProgramRun {
 public:
  // Starts `argv` (the program's path first) in `folder`, with `env` set over the test's own
  // environment (an empty value unsets the variable); stdout and stderr go to `out` and `err`.
  ProgramRun(const std::vector<std::string>& argv, const std::string& folder,
             const std::vector<std::pair<std::string, std::string>>& env, const std::string& out,
             const std::string& err);
  ~ProgramRun();  // stops it if it still runs
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool started() const;
  // True once the file `path` contains `text`, false when the program ended first or
  // `seconds` passed.
  bool waitForText(const std::string& path, const std::string& text, int seconds);
  // The exit status within `seconds` (-1: still running, or ended by a signal).
  int waitForExit(int seconds);
  // SIGTERM, then waits for it to end.
  void stop();

 private:
  pid_t m_pid = -1;
  bool m_done = false;
};

}  // namespace testsupport

#endif
