// Picks the front end the configuration names: headless, terminal or window;
// "auto" takes the window when a display is available, else the terminal.
#include <unistd.h>

#include <memory>
#include <string>

#include "df/Config.h"
#include "df/FrontEnd.h"
#include "headless/HeadlessFrontEnd.h"
#ifdef DF_HAVE_SFML
#include "sfml/SfmlAudio.h"
#include "sfml/SfmlDisplayProbe.h"
#include "sfml/SfmlFrontEnd.h"
#endif
#ifdef DF_HAVE_TERMINAL
#include "terminal/TerminalFrontEnd.h"
#endif

namespace df {

namespace {

// Picks a front end by comparing the configured name in a chain of tests. The helpers exist in
// every build and keep the preprocessor choices inside their bodies, so openFrontEnd itself reads
// the same in all of them. A front end asked for by name is checked only for being built in, while
// "auto" also probes whether it can start.
bool haveTerminal(std::string& reason) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
  reason = "standard input and output are not both terminals";
  return false;
}

FrontEnd openTerminal() {
#ifdef DF_HAVE_TERMINAL
#ifdef DF_HAVE_SFML
  return makeTerminalFrontEnd(std::make_unique<SfmlAudio>());
#else
  return makeTerminalFrontEnd(nullptr);  // its own silent audio
#endif
#else
  return FrontEnd{};
#endif
}

// The empty result only lets this compile without SFML: callers test WINDOW_BUILT or
// windowCanStart first, so that branch is not reached.
FrontEnd openWindow() {
#ifdef DF_HAVE_SFML
  return makeSfmlFrontEnd();
#else
  return FrontEnd{};
#endif
}

#ifdef DF_HAVE_SFML
const bool WINDOW_BUILT = true;
#else
const bool WINDOW_BUILT = false;
#endif
#ifdef DF_HAVE_TERMINAL
const bool TERMINAL_BUILT = true;
#else
const bool TERMINAL_BUILT = false;
#endif

// Without SFML this refuses with a reason, so "auto" moves on to the terminal just as it does when
// no display is available.
bool windowCanStart(std::string& reason) {
#ifdef DF_HAVE_SFML
  return displayAvailable(reason);
#else
  reason = "this build has no window front end (SFML 2.5 was not found)";
  return false;
#endif
}

}  // namespace

FrontEnd openFrontEnd(const Config& config, std::string& error) {
  const std::string& name = config.frontend;
  if (name == "headless") return makeHeadlessFrontEnd();
  if (name == "window") {
    if (!WINDOW_BUILT) {
      error = "this build has no window front end (SFML 2.5 was not found)";
      return FrontEnd{};
    }
    return openWindow();
  }
  if (name == "terminal") {
    if (!TERMINAL_BUILT) {
      error = "this build has no terminal front end";
      return FrontEnd{};
    }
    return openTerminal();
  }
  if (name == "auto") {
    std::string no_window, no_terminal;
    if (windowCanStart(no_window)) return openWindow();
    // This test must come before haveTerminal, which looks only at the two streams: in a build
    // without the terminal it could still succeed, and openTerminal would then return empty parts
    // with no error set.
    if (!TERMINAL_BUILT) no_terminal = "this build has no terminal front end";
    else if (haveTerminal(no_terminal)) return openTerminal();
    error = "no front end can start: " + no_window + ", and " + no_terminal;
    return FrontEnd{};
  }
  error = "unknown front end '" + name + "' (use auto, window, terminal or headless)";
  return FrontEnd{};
}

}  // namespace df
