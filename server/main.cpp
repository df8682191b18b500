// pounce-server: rooms by code for online Pounce. Says where it listens in one line, logs one
// line a minute and one at exit, and on SIGINT or SIGTERM says goodbye to every peer.
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>

#include "RoomServer.h"
#include "ServerOptions.h"

namespace {

// Parses the options, opens the server and then services it in short slices until a signal sets
// g_stop. The handler does nothing but set that flag, because little else may be done inside one;
// logging and the goodbye happen in the main loop's thread of control. Exit status is 2 for a bad
// command line, 1 when the server cannot open and 0 otherwise.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

const long LOG_EVERY_MS = 60000;
// Bounds the wait asked of each service() call, so the stop flag and the log time are looked at
// regularly even when nothing arrives.
const int SLICE_MS = 100;

}  // namespace

int main(int argc, char** argv) {
  ServerOptions options;
  std::string error;
  if (!parseServerOptions(argc, argv, options, error)) {
    std::cerr << "pounce-server: " << error << '\n' << SERVER_USAGE << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << SERVER_USAGE << '\n';
    return 0;
  }
  if (options.version) {
    std::cout << "pounce-server " << POUNCE_VERSION << '\n';
    return 0;
  }
  struct sigaction action;
  // Zeroing also leaves sa_flags empty: without SA_RESTART, a signal can interrupt a blocking
  // wait.
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Writing to a connection the peer has closed then fails with EPIPE instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  RoomServer server(options.settings);
  if (server.open(error) != 0) {
    std::cerr << "pounce-server: " << error << '\n';
    return 1;
  }
  std::cout << "pounce-server: listening on UDP port " << server.port() << " for up to "
            << options.settings.max_rooms << " rooms" << std::endl;
  if (server.wsPort() != 0) {
    std::cout << "pounce-server: WebSocket door on TCP port " << server.wsPort() << " ("
              << (server.wsTls() ? "wss://" : "ws://") << "), up to " << server.maxWatchers() << " watchers"
              << std::endl;
  }
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_log = Clock::now();
  while (g_stop == 0) {
    server.service(SLICE_MS);
    if (Clock::now() - last_log >= std::chrono::milliseconds(LOG_EVERY_MS)) {
      // Restarts from now, so a late line is not followed by a burst to catch up.
      last_log = Clock::now();
      std::cout << "pounce-server: " << server.statusLine() << std::endl;
    }
  }
  // Taken before close(), so the final line shows the server as it was while still running.
  const std::string last = server.statusLine();
  server.close(1000);
  std::cout << "pounce-server: stopped; " << last << std::endl;
  return 0;
}
