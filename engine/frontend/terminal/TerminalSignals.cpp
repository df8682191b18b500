// Handlers: termination signals and crashes restore the terminal and then die of the signal;
// SIGTSTP restores and stops, SIGCONT takes the terminal again, SIGWINCH asks for a redraw.
#include "terminal/TerminalSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "df/StopRequest.h"

namespace df {
namespace terminal_signals {

namespace {

// Every signal whose default action ends the process without a fault of the program.
const int TERMINATING[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGTRAP, SIGXCPU, SIGXFSZ, SIGSYS,  SIGPIPE};
const int CRASHING[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
const int OTHERS[] = {SIGTSTP, SIGCONT, SIGWINCH};

// A handler's write gives up after this many waits of WRITE_WAIT_MS for room: a terminal that
// takes nothing for that long (flow-stopped, or nobody reading it) is not waited for.
const int WRITE_ATTEMPTS = 10;
const int WRITE_WAIT_MS = 20;

// Everything a handler reads lives here, filled before the handlers are installed.
struct State {
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t active = 0;     // the terminal is (or is being put) in the game's modes
  volatile sig_atomic_t suspended = 0;  // given back by a SIGTSTP, to be taken again on SIGCONT
  volatile sig_atomic_t redraw = 0;
  volatile sig_atomic_t resumes = 0;
  int out_fd = -1;  // the terminal opened again, non-blocking, for the handlers' writes
  struct termios saved;
  struct termios raw;
  char restore[2048];  // with the tab stops' set-up (TabStops), up to about 1.1 KB
  size_t restore_len = 0;
  char enter[2048];
  size_t enter_len = 0;
  bool handled[NSIG] = {};  // a handler of ours is installed (a signal ignored at start is not)
  struct sigaction previous[NSIG];
};

State g_state;
bool g_atexit_registered = false;

// Writes without ever blocking for good: on a full or flow-stopped terminal, output is restarted
// (as Ctrl+Q would) and room waited for a bounded number of times, then the rest is dropped.
void writeBounded(const char* data, size_t len) {
  int fd = g_state.out_fd >= 0 ? g_state.out_fd : STDOUT_FILENO;
  int attempts = 0;
  while (len > 0) {
    ssize_t n = ::write(fd, data, len);
    if (n > 0) {
      data += n;
      len -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return;  // the terminal is gone or refuses
    if (++attempts > WRITE_ATTEMPTS) return;
    tcflow(fd, TCOON);
    struct pollfd out = {fd, POLLOUT, 0};
    poll(&out, 1, WRITE_WAIT_MS);
  }
}

// Leaving and entering run with the other signals held back, so a handler that interrupts
// them never sees the terminal half given back; the program's own faults are not held back.
void blockSignals(sigset_t& previous) {
  sigset_t all;
  sigfillset(&all);
  for (int sig : CRASHING) sigdelset(&all, sig);
  sigprocmask(SIG_BLOCK, &all, &previous);
}

void leave() {
  sigset_t previous;
  blockSignals(previous);
  if (g_state.active) {
    int saved_errno = errno;
    writeBounded(g_state.restore, g_state.restore_len);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_state.saved);
    g_state.active = 0;
    errno = saved_errno;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void enter() {
  sigset_t previous;
  blockSignals(previous);
  int saved_errno = errno;
  g_state.active = 1;  // from the first change on, a way out has something to give back
  tcsetattr(STDIN_FILENO, TCSANOW, &g_state.raw);
  writeBounded(g_state.enter, g_state.enter_len);
  errno = saved_errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void onTerminate(int sig) {
  // A program that must say goodbye first ends itself, and gives the terminal back then.
  if ((sig == SIGINT || sig == SIGTERM || sig == SIGHUP) && StopRequest::take(sig)) return;
  leave();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when this handler returns, so the exit status names the signal
}

void onCrash(int sig, siginfo_t* info, void*) {
  leave();
  sigaction(sig, &g_state.previous[sig], nullptr);
  const struct sigaction& previous = g_state.previous[sig];
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) signal(sig, SIG_DFL);
  // A fault of the program repeats when the handler returns and reaches the previous handler
  // with its real details; a signal sent by kill or raise (abort) has to be sent again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void onStop(int) {
  leave();
  // Ctrl+S typed while the modes were the saved ones may have stopped the output.
  tcflow(g_state.out_fd >= 0 ? g_state.out_fd : STDOUT_FILENO, TCOON);
  g_state.suspended = 1;
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  if (g_state.suspended) {
    // Not stopped: the kernel drops SIGTSTP for an orphaned process group (no shell to
    // continue it), or SIGCONT's handler has yet to run. Either way, take the terminal again;
    // releases typed while it was given back were not read as the game's keys.
    g_state.suspended = 0;
    enter();
    g_state.resumes = g_state.resumes + 1;
    g_state.redraw = 1;
  }
  struct sigaction again;
  std::memset(&again, 0, sizeof again);
  again.sa_handler = onStop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
}

void onContinue(int) {
  if (!g_state.installed) return;
  if (g_state.suspended || !g_state.active) {
    g_state.suspended = 0;
    enter();
  } else {
    // Stopped by SIGSTOP: the modes may have been changed meanwhile; apply them again.
    int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_state.raw);
    tcflow(g_state.out_fd >= 0 ? g_state.out_fd : STDOUT_FILENO, TCOON);
    errno = saved_errno;
  }
  g_state.resumes = g_state.resumes + 1;
  g_state.redraw = 1;
}

void onResize(int) { g_state.redraw = 1; }

void restoreAtExit() { leave(); }

void copyBytes(const std::string& from, char* to, size_t capacity, size_t& len) {
  len = from.size() < capacity ? from.size() : capacity;
  std::memcpy(to, from.data(), len);
}

void installOne(int sig, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, &g_state.previous[sig]);
}

}  // namespace

void install(const std::string& restore_bytes, const struct termios& saved,
             const std::string& enter_bytes, const struct termios& raw) {
  copyBytes(restore_bytes, g_state.restore, sizeof g_state.restore, g_state.restore_len);
  copyBytes(enter_bytes, g_state.enter, sizeof g_state.enter, g_state.enter_len);
  g_state.saved = saved;
  g_state.raw = raw;
  g_state.suspended = 0;
  g_state.redraw = 0;
  g_state.active = 1;
  if (!g_atexit_registered) {
    std::atexit(restoreAtExit);
    g_atexit_registered = true;
  }
  if (g_state.out_fd < 0) {
    const char* name = ttyname(STDOUT_FILENO);
    if (name != nullptr) g_state.out_fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  for (int sig : TERMINATING) {
    // A signal ignored when the game started (nohup, a parent's choice) stays ignored.
    struct sigaction current;
    sigaction(sig, nullptr, &current);
    g_state.handled[sig] = (current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_IGN;
    if (g_state.handled[sig]) installOne(sig, onTerminate, 0);
  }
  for (int sig : CRASHING) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = onCrash;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, &g_state.previous[sig]);
  }
  installOne(SIGTSTP, onStop, 0);
  installOne(SIGCONT, onContinue, SA_RESTART);
  installOne(SIGWINCH, onResize, SA_RESTART);
  g_state.installed = 1;
}

void setSequences(const std::string& restore_bytes, const std::string& enter_bytes) {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  copyBytes(restore_bytes, g_state.restore, sizeof g_state.restore, g_state.restore_len);
  copyBytes(enter_bytes, g_state.enter, sizeof g_state.enter, g_state.enter_len);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void restoreAndUninstall() {
  if (!g_state.installed) return;
  leave();
  g_state.installed = 0;
  for (int sig : TERMINATING) {
    if (g_state.handled[sig]) sigaction(sig, &g_state.previous[sig], nullptr);
  }
  for (int sig : CRASHING) sigaction(sig, &g_state.previous[sig], nullptr);
  for (int sig : OTHERS) sigaction(sig, &g_state.previous[sig], nullptr);
  if (g_state.out_fd >= 0) {
    ::close(g_state.out_fd);
    g_state.out_fd = -1;
  }
}

bool takeRedrawRequest() {
  if (!g_state.redraw) return false;
  g_state.redraw = 0;
  return true;
}

long resumeCount() { return g_state.resumes; }

}  // namespace terminal_signals
}  // namespace df
