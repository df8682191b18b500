// The terminal the game runs in: raw mode, alternate screen, hidden cursor, kitty keyboard
// protocol, input reading, and putting everything back on every way out, signals included.
#ifndef DF_TERMINAL_SESSION_H
#define DF_TERMINAL_SESSION_H

#include <string>
#include <vector>

#include "terminal/KeyDecoder.h"

namespace df {

class TerminalSession {
 public:
  TerminalSession() = default;
  ~TerminalSession();  // closes the terminal if a user forgot to
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // The screen and the key source both open the session; the first open takes the terminal,
  // later ones only count. 0, or -1 with a one-line reason (e.g. not a terminal).
  int open(std::string& error);
  // The last user's close gives the terminal back as it was.
  void close();
  bool isOpen() const;

  bool kittyKeyboard() const;       // the terminal reports releases (kitty protocol)
  bool synchronizedOutput() const;  // the terminal has mode 2026
  bool repeatsCharacters() const;   // the terminal repeats the last character (CSI n b)
  // The terminal has the game's tab stops (TabStops) over this many columns; 0: none set.
  int tabStopColumns() const;

  // Reads what the terminal sent, waiting up to timeout_ms for the first byte, and decodes it.
  void pumpInput(int timeout_ms);
  // Settles a half-read sequence (a lone ESC is the Escape key) once no byte followed it
  // for SETTLE_MS: the rest of a real sequence arrives within a few milliseconds.
  void settleInput();
  static const long SETTLE_MS = 50;
  // Moves the decoded inputs out, in arrival order.
  void takeInputs(std::vector<DecodedInput>& out);
  // A close request or an F3 press is waiting to be taken.
  bool quitQueued() const;
  // The "terminal too small" notice took a quit: its F3 presses and close requests leave the
  // queue, so that no game screen acts on them, and the game is asked to close instead.
  void quitFromNotice();
  bool quitRequested() const;
  // The terminal went away (hang-up): nothing more will come.
  bool inputEnded() const;

  void write(const std::string& bytes);
  // The terminal's size in cells; false when it does not say.
  bool size(int& columns, int& rows) const;
  // True once after the terminal was resized or resumed from a suspension; the game's tab
  // stops are set again first where the width changed (the cursor is then left anywhere).
  bool takeRedrawRequest();
  // Grows by one on every resume from a suspension (held keys were lost meanwhile).
  long resumeCount() const;
  // The key source counts the quit keys (F3 presses, close requests) it delivered, so that
  // the screen does not hold the frame that follows one while the terminal is too small.
  void noteQuitKeyDelivered();
  long quitKeysDelivered() const;
  // Ctrl+Z: gives the terminal back and stops the process, as the shell expects;
  // returns once continued, with the terminal taken again.
  void suspend();

  // Milliseconds on a steady clock.
  static long nowMs();

 private:
  int openTerminal(std::string& error);
  void detectFeatures();
  // Sets the game's tab stops over the terminal's width, and the standard ones on the way out.
  void setTabStops();
  void readAvailable();

  int m_users = 0;
  bool m_kitty = false;
  bool m_sync = false;
  bool m_repeat = false;
  int m_tab_columns = 0;
  std::string m_restore;  // what gives the terminal back, without the tab stops
  std::string m_enter;    // what takes it again on a resume, likewise
  bool m_input_ended = false;
  long m_last_bytes_ms = 0;
  long m_quit_keys = 0;
  bool m_quit_requested = false;
  KeyDecoder m_decoder;
  std::vector<DecodedInput> m_queue;
};

}  // namespace df

#endif
