// A program the window tests start in their working folder: standard input from /dev/null, its
// output in two named files, killed if it still runs when the object goes.
#ifndef POUNCE_TEST_CHILD_PROGRAM_H
#define POUNCE_TEST_CHILD_PROGRAM_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// True as soon as `done` is, asking every 50 ms; false when `seconds` pass first.
bool eventually(int seconds, const std::function<bool()>& done);

class ChildProgram {
 public:
  // argv[0] is the program's path.
  ChildProgram(const std::string& out_file, const std::string& err_file, std::vector<std::string> argv);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // The exit status within `seconds`, or -1 when it is still running (or died by a signal).
  int waitForExit(int seconds);

 private:
  pid_t m_pid = -1;
  bool m_done = false;
};

}  // namespace testsupport

#endif
