// A private X server for one test: Xvfb writes the display number it chose (-displayfd) to a
// pipe, so tests running side by side never fight over a number.
#include "XvfbServer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

XvfbServer::XvfbServer(int width, int height) {
  const char* previous = std::getenv("DISPLAY");
  m_had_display = previous != nullptr;
  if (previous) m_previous_display = previous;
  int fds[2];
  if (pipe(fds) != 0) {
    m_failure = "cannot make a pipe for Xvfb";
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  m_pid = fork();
  if (m_pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    // Xvfb's own chatter is of no interest to the test.
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, 1);
      dup2(null_fd, 2);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (m_pid < 0) {
    close(fds[0]);
    m_failure = "cannot fork for Xvfb";
    return;
  }
  std::string number;
  pollfd wait_for{fds[0], POLLIN, 0};
  while (poll(&wait_for, 1, 10000) > 0) {
    char ch;
    if (read(fds[0], &ch, 1) != 1 || ch == '\n') break;
    number += ch;
  }
  close(fds[0]);
  if (number.empty()) {
    m_failure = "Xvfb did not start (is the xvfb package installed?)";
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return;
  }
  m_display = ":" + number;
  setenv("DISPLAY", m_display.c_str(), 1);
}

XvfbServer& XvfbServer::shared() {
  // Mesa unloads its drivers when the display closes; kept loaded, the few bytes they never
  // free at exit are reported under their own names, which the sanitizer runs can set aside.
  for (const char* driver : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(driver, RTLD_NOW | RTLD_NODELETE);
  static XvfbServer server(3840, 2160);
  if (server.started()) setenv("DISPLAY", server.display().c_str(), 1);
  return server;
}

XvfbServer::~XvfbServer() {
  if (m_pid > 0) {
    // A server that does not end on SIGTERM within two seconds (busy, or blocked on a client
    // that is this very process) is killed, so the test program never hangs at exit.
    kill(m_pid, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
      ended = waitpid(m_pid, nullptr, WNOHANG) == m_pid;
      if (!ended) usleep(10 * 1000);
    }
    if (!ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  if (m_had_display) setenv("DISPLAY", m_previous_display.c_str(), 1);
  else unsetenv("DISPLAY");
}

bool XvfbServer::started() const { return !m_display.empty(); }

const std::string& XvfbServer::display() const { return m_display; }

const std::string& XvfbServer::failure() const { return m_failure; }

}  // namespace testsupport
