// forkpty-based terminal for the end-to-end tests, with an optional job-control shell;
// every wait is bounded by its timeout.
#include "PtyTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

const int SEND_WAIT_MS = 2000;

long nowMs() {
  using namespace std::chrono;
  return static_cast<long>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const char* const QUERIES[] = {"\x1b[?u", "\x1b[?2026$p", "\x1b[?6n", "\x1b[c"};

// The child side of a job-control run: like a shell, puts the program in a process group of
// its own in the foreground, and on each stop takes the terminal back, reports whether its
// modes were restored, waits for a line and continues the program. Exits as the program did.
[[noreturn]] void runAsJob(char** argv) {
  signal(SIGTTOU, SIG_IGN);
  pid_t job = fork();
  if (job < 0) _exit(125);
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    execv(argv[0], argv);
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job) _exit(124);
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
      signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
      _exit(128 + WTERMSIG(status));
    }
    if (!WIFSTOPPED(status)) continue;
    tcsetpgrp(STDIN_FILENO, getpgrp());
    struct termios modes;
    tcgetattr(STDIN_FILENO, &modes);
    bool restored = (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO);
    const char* note =
        restored ? "\r\n[stopped, modes restored]\r\n" : "\r\n[stopped, modes raw]\r\n";
    ssize_t ignored = write(STDOUT_FILENO, note, strlen(note));
    (void)ignored;
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) == 1 && c != '\n' && c != '\r') {
    }
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
}

}  // namespace

PtyTerminal::PtyTerminal(const Options& options)
    : m_options(options), m_screen(options.columns, options.rows) {
  m_screen.setRepeat(options.repeat);
}

PtyTerminal::~PtyTerminal() {
  if (m_pid > 0 && !m_exited) {
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
  if (m_master >= 0) ::close(m_master);
}

bool PtyTerminal::start(const std::string& program, const std::vector<std::string>& args,
                        const std::string& workdir, std::string& error) {
  if (access(program.c_str(), X_OK) != 0) {
    error = "cannot run " + program;
    return false;
  }
  struct winsize ws = {};
  ws.ws_col = static_cast<unsigned short>(m_options.columns);
  ws.ws_row = static_cast<unsigned short>(m_options.rows);
  std::vector<std::string> argv_strings;
  argv_strings.push_back(program);
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // A game started outside a checkout logs to the state folder: the test's, not the user's.
  const std::string state = workdir + "/.state";
  pid_t pid = forkpty(&m_master, nullptr, nullptr, &ws);
  if (pid < 0) {
    error = "forkpty failed";
    return false;
  }
  if (pid == 0) {
    if (chdir(workdir.c_str()) != 0) _exit(126);
    // The program starts with every signal at its default, whatever the test runner ignores.
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGKILL && sig != SIGSTOP) ::signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setenv("TERM", "xterm-256color", 1);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    if (m_options.job_control) runAsJob(argv.data());
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  m_pid = pid;
  fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
  return true;
}

bool PtyTerminal::cookedModes() const {
  struct termios modes;
  if (m_master < 0 || tcgetattr(m_master, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) && (modes.c_lflag & ECHO) && (modes.c_oflag & OPOST);
}

void PtyTerminal::send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A program that stopped reading fills the terminal's input: wait a while, then give up.
      struct pollfd out = {m_master, POLLOUT, 0};
      if (errno == EAGAIN && poll(&out, 1, SEND_WAIT_MS) > 0) continue;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

bool PtyTerminal::stopOutput() {
  const char* name = m_master >= 0 ? ptsname(m_master) : nullptr;
  if (name == nullptr) return false;
  int fd = ::open(name, O_RDWR | O_NOCTTY);
  if (fd < 0) return false;
  bool stopped = tcflow(fd, TCOOFF) == 0;
  ::close(fd);
  return stopped;
}

void PtyTerminal::signal(int sig) {
  if (m_pid > 0 && !m_exited) kill(m_pid, sig);
}

void PtyTerminal::signalForeground(int sig) {
  if (m_master < 0 || m_exited) return;
  const pid_t group = tcgetpgrp(m_master);
  if (group > 0) kill(-group, sig);
}

void PtyTerminal::resize(int columns, int rows) {
  struct winsize ws = {};
  ws.ws_col = static_cast<unsigned short>(columns);
  ws.ws_row = static_cast<unsigned short>(rows);
  m_screen.resize(columns, rows);
  ioctl(m_master, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
}

void PtyTerminal::answerQueries() {
  // The cursor report tells where the model's cursor is once the output read so far is shown.
  const std::string answers[] = {
      m_options.kitty ? "\x1b[?0u" : "",
      m_options.synchronized ? "\x1b[?2026;2$y" : "",
      m_options.cursor_reports ? (m_options.plain_cursor_report ? "\x1b[" : "\x1b[?") +
                                     std::to_string(m_screen.cursorRow() + 1) + ";" +
                                     std::to_string(m_screen.cursorColumn() + 1) + "R"
                               : "",
      m_options.device_attributes ? "\x1b[?62;22c" : "",
  };
  for (int i = 0; i < 4; ++i) {
    std::string query = QUERIES[i];
    size_t at;
    while ((at = m_output.find(query, m_scan_from[i])) != std::string::npos) {
      m_scan_from[i] = at + query.size();
      if (!answers[i].empty()) send(answers[i]);
    }
    if (m_output.size() >= query.size() && m_scan_from[i] < m_output.size() - query.size()) {
      m_scan_from[i] = m_output.size() - query.size() + 1;
    }
  }
}

void PtyTerminal::readOnce(int timeout_ms) {
  if (m_master < 0) return;
  struct pollfd in = {m_master, POLLIN, 0};
  if (poll(&in, 1, timeout_ms) <= 0) return;
  char buffer[8192];
  ssize_t n = ::read(m_master, buffer, sizeof buffer);
  if (n <= 0) return;  // EIO once the program and its children closed the terminal
  std::string chunk(buffer, static_cast<size_t>(n));
  m_output += chunk;
  m_screen.feed(chunk);
  answerQueries();
}

bool PtyTerminal::waitFor(const std::function<bool()>& condition, int timeout_ms) {
  long deadline = nowMs() + timeout_ms;
  while (!condition()) {
    long left = deadline - nowMs();
    if (left <= 0) return false;
    readOnce(static_cast<int>(left < 20 ? left : 20));
  }
  return true;
}

bool PtyTerminal::waitForText(const std::string& text, int timeout_ms) {
  return waitFor([&] { return m_screen.contains(text); }, timeout_ms);
}

bool PtyTerminal::waitForExit(int timeout_ms, int& status) {
  long deadline = nowMs() + timeout_ms;
  while (!m_exited) {
    pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid) {
      m_exited = true;
      break;
    }
    if (nowMs() >= deadline) return false;
    readOnce(20);
  }
  // What it wrote last may still be in the pseudo-terminal's buffer.
  for (int i = 0; i < 50; ++i) {
    size_t before = m_output.size();
    readOnce(10);
    if (m_output.size() == before) break;
  }
  return true;
}

bool PtyTerminal::waitForStop(int timeout_ms) {
  long deadline = nowMs() + timeout_ms;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(m_pid, &status, WNOHANG | WUNTRACED);
    if (done == m_pid && WIFSTOPPED(status)) return true;
    if (done == m_pid) {
      m_exited = true;
      return false;
    }
    if (nowMs() >= deadline) return false;
    readOnce(20);
  }
}

}  // namespace testsupport
