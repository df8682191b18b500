// Background programs for tests: fork, change folder, set the environment, exec; then polls to
// a deadline on the steady clock, so a loaded machine only makes the wait longer, never wrong.
#include "ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TempDir.h"

namespace testsupport {

// Forks a child that prepares its folder, environment and output files and then becomes the
// program, while the parent keeps its pid and polls it. A set-up failure ends the child with
// status 126, a failed exec with 127. waitForText(), waitForExit() and stop() share m_done, which
// records that the child has been reaped and its pid must not be used again.
ProgramRun::ProgramRun(const std::vector<std::string>& argv, const std::string& folder,
                       const std::vector<std::pair<std::string, std::string>>& env, const std::string& out,
                       const std::string& err) {
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  // args points into words, so words must stay unchanged until execv().
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  m_pid = fork();
  if (m_pid != 0) return;
  if (chdir(folder.c_str()) != 0) _exit(126);
  for (const auto& variable : env) {
    if (variable.second.empty()) unsetenv(variable.first.c_str());
    else setenv(variable.first.c_str(), variable.second.c_str(), 1);
  }
  int in_fd = open("/dev/null", O_RDONLY);
  // Opened after chdir(), so relative out and err paths are resolved in the program's folder.
  int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(126);
  dup2(in_fd, 0);
  dup2(out_fd, 1);
  dup2(err_fd, 2);
  execv(args[0], args.data());
  _exit(127);
}

ProgramRun::~ProgramRun() { stop(); }

bool ProgramRun::started() const { return m_pid > 0; }

bool ProgramRun::waitForText(const std::string& path, const std::string& text, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (readFile(path).find(text) != std::string::npos) return true;
    if (m_done || waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      // The child is reaped here and its status dropped, so a later waitForExit() returns -1.
      m_done = true;
      // Read once more, since the program may have written the text between the last read and its
      // end.
      return readFile(path).find(text) != std::string::npos;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int ProgramRun::waitForExit(int seconds) {
  if (m_pid <= 0 || m_done) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_done = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

void ProgramRun::stop() {
  if (m_pid <= 0 || m_done) return;
  kill(m_pid, SIGTERM);
  // -1 also means death by a signal, which SIGTERM normally causes; m_done tells that apart from a
  // timeout, and only a timeout leads to SIGKILL.
  if (waitForExit(10) == -1 && !m_done) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  m_done = true;
}

}  // namespace testsupport
