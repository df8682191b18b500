// Fatal-signal handlers that write out the gathered log lines before the process ends. The
// handler it replaced is put back: a fault then repeats and reaches it (the default action, or a
// sanitizer's report); a signal that was sent is raised again.
#include "CrashFlush.h"

#include <signal.h>

#include "df/LogManager.h"

namespace sim {

namespace {

const int SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP};
const int SIGNAL_COUNT = sizeof SIGNALS / sizeof SIGNALS[0];
struct sigaction s_previous[SIGNAL_COUNT];

void onFatalSignal(int signal_number, siginfo_t* info, void*) {
  df::LogManager::getInstance().flushFromSignal();
  for (int i = 0; i < SIGNAL_COUNT; ++i) {
    if (SIGNALS[i] == signal_number) sigaction(signal_number, &s_previous[i], nullptr);
  }
  const bool is_fault = signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
                        signal_number == SIGILL;
  // A fault raised by the hardware comes back when the instruction runs again; anything sent
  // (kill, raise, abort) is sent again, now to the handler put back.
  if (!is_fault || info == nullptr || info->si_code <= 0) raise(signal_number);
}

}  // namespace

void installCrashFlush() {
  static bool installed = false;
  if (installed) return;  // a second call would keep this handler as the one to put back
  installed = true;
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < SIGNAL_COUNT; ++i) sigaction(SIGNALS[i], &action, &s_previous[i]);
}

}  // namespace sim
