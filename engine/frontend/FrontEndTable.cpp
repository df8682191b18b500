// The table of front ends compiled into this build; adding a front end is one entry here plus
// its name in the list of engine/frontend/CMakeLists.txt (which defines DF_HAVE_<NAME>).
#include "FrontEndTable.h"

#include <unistd.h>

#include <memory>

#include "df/Config.h"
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

// Turns the configured name into an open front end by walking a table of names, start probes and
// open functions. With "auto" the probes of the automatic entries run in table order and the first
// that succeeds is opened; any other name is matched against the entries and opened without its
// probe. The build's DF_HAVE_ macros decide which entries the table holds.
bool always(std::string&) { return true; }

FrontEnd openHeadless() { return makeHeadlessFrontEnd(); }

#ifdef DF_HAVE_TERMINAL
bool haveTerminal(std::string& reason) {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return true;
  reason = "standard input and output are not both terminals";
  return false;
}

FrontEnd openTerminal() {
#ifdef DF_HAVE_SFML
  return makeTerminalFrontEnd(std::make_unique<SfmlAudio>());
#else
  return makeTerminalFrontEnd(nullptr);  // the null audio output
#endif
}
#endif

#ifdef DF_HAVE_SFML
FrontEnd openWindow() { return makeSfmlFrontEnd(); }
#endif

}  // namespace

const std::vector<FrontEndEntry>& builtFrontEnds() {
  // The order is the preference of "auto": the window comes before the terminal. Headless is not
  // automatic, so it opens only when named.
  static const std::vector<FrontEndEntry> table = {
#ifdef DF_HAVE_SFML
      {"window", true, displayAvailable, openWindow},
#endif
#ifdef DF_HAVE_TERMINAL
      {"terminal", true, haveTerminal, openTerminal},
#endif
      {"headless", false, always, openHeadless},
  };
  return table;
}

FrontEnd openFrontEndFrom(const std::vector<FrontEndEntry>& table, const Config& config, std::string& error) {
  const std::string& name = config.frontend;
  if (name == "auto") {
    std::string reasons;
    for (const FrontEndEntry& entry : table) {
      if (!entry.automatic) continue;
      std::string reason;
      if (entry.can_start(reason)) return entry.open();
      // Two refusals A and B are reported as "A, and B"; a build with only headless leaves this
      // empty and gets the fallback text below.
      reasons += (reasons.empty() ? "" : ", and ") + reason;
    }
    error = "no front end can start: " + (reasons.empty() ? std::string("this build has none to try") : reasons);
    return FrontEnd{};
  }
  std::string names;
  for (const FrontEndEntry& entry : table) {
    if (name == entry.name) return entry.open();
    // The leading comma fits because the message puts "auto" before the list.
    names += std::string(", ") + entry.name;
  }
  error = "unknown front end '" + name + "' (this build has auto" + names + ")";
  return FrontEnd{};
}

FrontEnd openFrontEnd(const Config& config, std::string& error) {
  return openFrontEndFrom(builtFrontEnds(), config, error);
}

}  // namespace df
