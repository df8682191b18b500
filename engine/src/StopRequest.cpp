// The stop request's state is two sig_atomic_t words, the only thing a handler touches.
#include "df/StopRequest.h"

#include <csignal>
#include <cstdio>

#if !defined(__EMSCRIPTEN__)
#include <signal.h>
#endif

namespace df {

namespace {

// Turns a stop signal into a request to be polled: arm() installs the handlers, take() records the
// first signal, and finish() later ends the process by that same signal.
volatile std::sig_atomic_t g_armed = 0;
volatile std::sig_atomic_t g_taken = 0;

#if !defined(__EMSCRIPTEN__)
const int STOPPING[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[3];
bool g_installed = false;

// A second signal, or one arriving while disarmed, is refused by take() and gets the default
// action. It is blocked while this handler runs, so the raised one acts on return.
void onStop(int sig) {
  if (StopRequest::take(sig)) return;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
#endif

}  // namespace

void StopRequest::arm() {
#if !defined(__EMSCRIPTEN__)
  if (!g_installed) {
    for (int i = 0; i < 3; ++i) {
      struct sigaction action {};
      action.sa_handler = onStop;
      sigemptyset(&action.sa_mask);
      sigaction(STOPPING[i], &action, &g_previous[i]);
    }
    g_installed = true;
  }
#endif
  g_armed = 1;
}

void StopRequest::disarm() {
  g_armed = 0;
#if !defined(__EMSCRIPTEN__)
  if (g_installed) {
    for (int i = 0; i < 3; ++i) sigaction(STOPPING[i], &g_previous[i], nullptr);
    g_installed = false;
  }
#endif
}

bool StopRequest::take(int sig) {
  if (!g_armed || g_taken != 0) return false;
  g_taken = sig;
  return true;
}

int StopRequest::taken() { return g_taken; }

void StopRequest::finish() {
  const int sig = g_taken;
  if (sig == 0) return;
  disarm();
  std::fflush(nullptr);  // a signal's end flushes nothing itself
  // Needed after disarm(), which may have put back an earlier handler that would not end the
  // process.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void StopRequest::clear() { g_taken = 0; }

}  // namespace df
