// Runs a program in a pseudo-terminal for end-to-end tests and plays the terminal: keeps its
// output, feeds it to a screen model, answers the start-up queries, sends keys and signals.
#ifndef POUNCE_TEST_PTY_TERMINAL_H
#define POUNCE_TEST_PTY_TERMINAL_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "ScreenModel.h"

namespace testsupport {

class PtyTerminal {
 public:
  struct Options {
    int columns = 80;
    int rows = 24;
    bool kitty = true;              // answer CSI ? u with CSI ? 0 u
    bool device_attributes = true;  // answer CSI c
    bool synchronized = false;      // report mode 2026 as supported
    bool repeat = true;             // CSI n b repeats the last character
    bool cursor_reports = true;     // answer CSI ? 6 n with where the model's cursor is
    bool plain_cursor_report = false;  // ... in the plain form (CSI row ; column R), as a
                                       // terminal that ignores the private marker might
    // Run the program under a minimal job-control shell, as a foreground job of its own, so
    // that Ctrl+Z can stop it: when it stops, the shell prints "[stopped, modes restored]"
    // (or "[stopped, modes raw]") and continues it once a line is typed.
    bool job_control = false;
  };

  explicit PtyTerminal(const Options& options);
  ~PtyTerminal();  // kills a program still running
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts the program in the given working folder; false with the reason on failure.
  bool start(const std::string& program, const std::vector<std::string>& args,
             const std::string& workdir, std::string& error);
  // Gives up on bytes the program leaves unread for two seconds (its input is full).
  void send(const std::string& bytes);
  void signal(int sig);
  // Stops the program's output as a Ctrl+S on a terminal with flow control would.
  bool stopOutput();
  // Signals the terminal's foreground process group, as a kill from another terminal would
  // reach the program under a job-control shell (where pid() is the shell).
  void signalForeground(int sig);
  void resize(int columns, int rows);

  // Reads output until the condition holds or timeout_ms passes; returns the condition.
  bool waitFor(const std::function<bool()>& condition, int timeout_ms);
  bool waitForText(const std::string& text, int timeout_ms);
  // Waits for the program to end (reading all it wrote); false on timeout.
  bool waitForExit(int timeout_ms, int& status);
  // Waits until the program is stopped (SIGTSTP and the like).
  bool waitForStop(int timeout_ms);

  // The terminal's line modes are the usual ones (canonical input, echo), as before the run.
  bool cookedModes() const;

  const std::string& output() const { return m_output; }
  const ScreenModel& screen() const { return m_screen; }
  pid_t pid() const { return m_pid; }

 private:
  void readOnce(int timeout_ms);
  void answerQueries();

  Options m_options;
  int m_master = -1;
  pid_t m_pid = -1;
  bool m_exited = false;
  std::string m_output;
  ScreenModel m_screen;
  size_t m_scan_from[4] = {0, 0, 0, 0};
};

}  // namespace testsupport

#endif
