// Signal handling for the terminal session: every way the process can end or stop gives the
// terminal back first, using only async-signal-safe calls (write, tcsetattr, sigaction, raise).
#ifndef DF_TERMINAL_SIGNALS_H
#define DF_TERMINAL_SIGNALS_H

#include <termios.h>

#include <string>

namespace df {
namespace terminal_signals {

// Remembers how to leave the terminal (restore bytes, saved modes) and how to enter it again
// after a suspension (enter bytes, raw modes), then installs the handlers.
void install(const std::string& restore_bytes, const struct termios& saved,
             const std::string& enter_bytes, const struct termios& raw);
// Replaces the restore and enter bytes (once the terminal's features are known), with the
// signals blocked meanwhile so that no handler sees half of them.
void setSequences(const std::string& restore_bytes, const std::string& enter_bytes);
// Gives the terminal back now (if not already) and removes the handlers.
void restoreAndUninstall();
// True once after a resize or a resume.
bool takeRedrawRequest();
long resumeCount();

}  // namespace terminal_signals
}  // namespace df

#endif
