// A request to end the program made by a signal (Ctrl+C, kill, a closed terminal), for a
// program that must say something before it ends (an online game's goodbye): while armed, the
// first SIGINT, SIGTERM or SIGHUP is only noted, for the program's loop to honour.
#ifndef DF_STOP_REQUEST_H
#define DF_STOP_REQUEST_H

namespace df {

class StopRequest {
 public:
  // Installs the handlers (where the platform has signals) and arms them; a front end that
  // handles the signals itself (the terminal's) asks take() first.
  static void arm();
  // Puts the handlers that were there before back; a request already taken stays noted.
  static void disarm();
  // For a signal handler: true when the request is taken (armed, and the first one), and the
  // handler should return and let the program end itself; false when it should end it now.
  static bool take(int sig);
  // The signal taken, or 0.
  static int taken();
  // When a request was taken: ends the program as that signal would have, so the exit status
  // names it. Call once everything is written and given back.
  static void finish();
  // Forgets a request taken (tests).
  static void clear();
};

}  // namespace df

#endif
