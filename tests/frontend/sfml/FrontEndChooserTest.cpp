// The front-end chooser: each name gives its front end (the terminal one with SFML sound),
// "auto" prefers a reachable display, then a terminal, and otherwise fails with the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>

#include "EnvGuard.h"
#include "FrontEndTable.h"
#include "XvfbServer.h"
#include "df/Config.h"
#include "df/platform/FrontEnd.h"
#include "headless/HeadlessFrontEnd.h"
#include "pads/PadKeys.h"
#include "sfml/SfmlFrontEnd.h"

namespace {

// Standard input and output point at /dev/null while the object lives, so no terminal is seen.
class NoTerminal {
 public:
  NoTerminal() {
    // Text still buffered belongs to the real output. Unflushed, it would end up in /dev/null
    // after the switch.
    std::fflush(stdout);
    m_in = dup(0);
    m_out = dup(1);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    // Descriptors 0 and 1 are copies by now, so the one from `open` is no longer needed.
    close(null_fd);
  }
  ~NoTerminal() {
    // Flushed before the switch back, so what was printed in between goes to /dev/null and not to
    // the restored output.
    std::fflush(stdout);
    dup2(m_in, 0);
    dup2(m_out, 1);
    close(m_in);
    close(m_out);
  }

 private:
  // Copies of the original descriptors, owned by this object and closed once they have been put
  // back.
  int m_in, m_out;
};

df::FrontEnd choose(const std::string& name, std::string& error) {
  df::Config config;
  config.frontend = name;
  return df::openFrontEnd(config, error);
}

TEST(FrontEndChooser, EachNameGivesItsFrontEnd) {
  std::string error;
  df::FrontEnd headless = choose("headless", error);
  // The cast gives null for a missing screen as well as for one of another type, so this one check
  // covers both, and `error` tells which it was.
  EXPECT_NE(dynamic_cast<df::HeadlessScreen*>(headless.screen.get()), nullptr) << error;
  EXPECT_NE(dynamic_cast<df::NullAudio*>(headless.audio.get()), nullptr);

  df::FrontEnd window = choose("window", error);
  EXPECT_NE(dynamic_cast<df::SfmlScreen*>(window.screen.get()), nullptr) << error;
  EXPECT_NE(dynamic_cast<df::PadKeys*>(window.keys.get()), nullptr) << "the window's keys come with its joysticks";
  EXPECT_NE(dynamic_cast<df::SfmlAudio*>(window.audio.get()), nullptr);

#ifdef POUNCE_HAVE_TERMINAL
  df::FrontEnd terminal = choose("terminal", error);
  // Must stop the test here: the next check expects a null cast, and a missing screen would pass
  // it too.
  ASSERT_NE(terminal.screen, nullptr) << error;
  EXPECT_EQ(dynamic_cast<df::SfmlScreen*>(terminal.screen.get()), nullptr);
  EXPECT_NE(dynamic_cast<df::SfmlAudio*>(terminal.audio.get()), nullptr)
      << "the terminal front end plays sound through SFML too";
#endif
}

TEST(FrontEndChooser, AnUnknownNameIsRefusedByName) {
  std::string error;
  df::FrontEnd none = choose("teletype", error);
  // A refusal leaves all three parts empty, not just the screen.
  EXPECT_EQ(none.screen, nullptr);
  EXPECT_EQ(none.keys, nullptr);
  EXPECT_EQ(none.audio, nullptr);
  EXPECT_NE(error.find("'teletype'"), std::string::npos) << error;
}

TEST(FrontEndChooser, AutoTakesTheWindowWhenADisplayOpens) {
  // Comes first, because the guard can put back only the values it found when it was made.
  testsupport::EnvGuard env;
  testsupport::XvfbServer& xvfb = testsupport::XvfbServer::shared();
  ASSERT_TRUE(xvfb.started()) << xvfb.failure();
  NoTerminal no_terminal;
  std::string error;
  df::FrontEnd chosen = choose("auto", error);
  EXPECT_NE(dynamic_cast<df::SfmlScreen*>(chosen.screen.get()), nullptr) << error;
}

TEST(FrontEndChooser, AutoWithNoDisplayAndNoTerminalFailsWithOneLine) {
  testsupport::EnvGuard env;
  // Each entry leads to its own reason in the message: no DISPLAY at all, or a DISPLAY that cannot
  // be opened.
  const char* displays[] = {nullptr, ":4219"};  // unset, and set to a display nobody serves
  for (const char* display : displays) {
    // Cleared in both rounds so that DISPLAY alone decides the outcome.
    unsetenv("WAYLAND_DISPLAY");
    if (display) setenv("DISPLAY", display, 1);
    else unsetenv("DISPLAY");
    std::string error;
    df::FrontEnd chosen;
    {
      // The inner block gives standard output back before the checks below, so a failure's text is
      // not lost in /dev/null.
      NoTerminal no_terminal;
      chosen = choose("auto", error);
    }
    EXPECT_EQ(chosen.screen, nullptr);
    EXPECT_NE(error.find("no front end can start"), std::string::npos) << error;
    EXPECT_NE(error.find(display ? "cannot open the X display" : "DISPLAY and WAYLAND_DISPLAY are not set"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

#ifdef POUNCE_HAVE_TERMINAL
TEST(FrontEndChooser, AutoFallsBackToTheTerminalWithoutADisplay) {
  testsupport::EnvGuard env;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // A pseudo-terminal stands in for standard input and output.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // Keeps buffered test output from being written into the pseudo-terminal.
  std::fflush(stdout);
  const int saved_in = dup(0), saved_out = dup(1);
  dup2(slave, 0);
  dup2(slave, 1);
  std::string error;
  df::FrontEnd chosen = choose("auto", error);
  // The real input and output return before any check can print, and before the slave side is
  // closed.
  dup2(saved_in, 0);
  dup2(saved_out, 1);
  for (int fd : {saved_in, saved_out, slave, master}) close(fd);
  // Checked for null first, since the failed cast expected on the next line would also pass with
  // no screen.
  ASSERT_NE(chosen.screen, nullptr) << error;
  EXPECT_EQ(dynamic_cast<df::SfmlScreen*>(chosen.screen.get()), nullptr);
  EXPECT_NE(dynamic_cast<df::SfmlAudio*>(chosen.audio.get()), nullptr);
}
#endif

}  // namespace
