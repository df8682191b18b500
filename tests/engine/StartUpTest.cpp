// Tests of engine start-up from the configuration file: the headless front end by name,
// a front end that cannot be had, configuration warnings in the log, and the random seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "EngineFixture.h"
#include "df/CellGrid.h"
#include "df/DisplayManager.h"
#include "df/platform/KeySource.h"
#include "df/platform/Screen.h"
#include "df/LogManager.h"
#include "df/WorldManager.h"

namespace {

// Starts the shared engine instance against a df-config.txt in a temporary folder and checks what
// became of the settings in the world, the display, the log and the random numbers. A test makes
// its TempDir before startUp, and calls shutDown before it reads dragonfly.log. Because the game
// is a singleton, anything left set in it reaches the next test. Most cases let
// df::openHeadlessOnly supply the front end; the last one builds a FrontEnd by hand from fakes
// that record their opens and closes in a PartLog.
TEST(StartUpTest, ReadsTheConfigurationFileAndSizesTheWorld) {
  testsupport::TempDir dir;
  dir.write("df-config.txt", "frontend = headless\nwindow_horizontal_chars = 60\nwindow_vertical_chars = 20\n"
                             "random_seed = 42\nno_such_key = 1\n");
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp(df::openHeadlessOnly));
  int first = game.getRandom().next();
  df::Box boundary = df::WorldManager::getInstance().getBoundary();
  df::Box view = df::WorldManager::getInstance().getView();
  EXPECT_FLOAT_EQ(60.0f, boundary.getHorizontal());
  EXPECT_FLOAT_EQ(20.0f, boundary.getVertical());
  EXPECT_EQ(df::Vector(0, 0), boundary.getCorner());
  EXPECT_FLOAT_EQ(60.0f, view.getHorizontal());
  EXPECT_EQ(60, df::DisplayManager::getInstance().getHorizontal());
  EXPECT_EQ(20, df::DisplayManager::getInstance().getVertical());
  EXPECT_EQ(33, game.getFrameTime());
  game.shutDown();
  std::string log = testsupport::readFile("dragonfly.log");
  EXPECT_NE(std::string::npos, log.find("df-config.txt:5")) << log;
  EXPECT_NE(std::string::npos, log.find("no_such_key")) << log;

  // The same seed gives the same random numbers.
  ASSERT_EQ(0, game.startUp(df::openHeadlessOnly));
  EXPECT_EQ(first, game.getRandom().next());
  game.shutDown();
}

// The game names its window; a window_title in the file still wins, and an empty default
// leaves the engine's own.
TEST(StartUpTest, TheGamesDefaultTitleGivesWayToTheConfiguredOne) {
  struct Case {
    const char* settings;
    const char* default_title;
    const char* title;
  };
  // Between them the rows cover a default alone, a default beaten by the file, and neither of the
  // two given.
  const Case cases[] = {{"frontend = headless\n", "Pounce", "Pounce"},
                        {"frontend = headless\nwindow_title = Cats\n", "Pounce", "Cats"},
                        {"frontend = headless\n", "", "Dragonfly"}};
  df::GameManager& game = df::GameManager::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // A new folder for each row keeps the window_title written for one row out of the next.
    testsupport::TempDir dir;
    dir.write("df-config.txt", c.settings);
    df::Config defaults;
    // The default is assigned only when the row has one; otherwise the Config keeps the
    // window_title it was constructed with.
    if (*c.default_title) defaults.window_title = c.default_title;
    // The defaults have to be in place before startUp, which is where the file's settings are laid
    // over them.
    game.setConfigDefaults(defaults);
    ASSERT_EQ(0, game.startUp(df::openHeadlessOnly));
    EXPECT_EQ(c.title, game.getConfig().window_title);
    game.shutDown();
  }
  // The singleton outlives this test, so plain defaults go back in, whichever row ran last.
  game.setConfigDefaults(df::Config());
}

TEST(StartUpTest, AConfigurationThatIsAFolderGivesOneWarningAndTheDefaults) {
  testsupport::TempDir dir;
  // The name exists but cannot be read as text, which is a different case from having no file at
  // all. Start-up must still succeed.
  std::filesystem::create_directory("df-config.txt");
  df::GameManager& game = df::GameManager::getInstance();
  ASSERT_EQ(0, game.startUp(df::openHeadlessOnly));
  EXPECT_EQ(33, game.getFrameTime());
  EXPECT_EQ(80, df::DisplayManager::getInstance().getHorizontal());
  game.shutDown();
  const std::string log = testsupport::readFile("dragonfly.log");
  const std::string warning =
      "GameManager::startUp(): Warning! df-config.txt: cannot be read (is a directory, not a file); every setting "
      "keeps its default";
  EXPECT_NE(std::string::npos, log.find(warning)) << log;
  size_t mentions = 0;
  // Searching again from at + 1 moves past the last hit, so the loop ends. The expected warning
  // holds the name once, so a count of 1 means that no second message spoke of the file.
  for (size_t at = log.find("df-config.txt"); at != std::string::npos; at = log.find("df-config.txt", at + 1)) {
    ++mentions;
  }
  EXPECT_EQ(1u, mentions) << log;
}

TEST(StartUpTest, AnUnavailableFrontEndFailsWithAReason) {
  testsupport::TempDir dir;
  // The key frame_tme is misspelt on purpose: the test needs a settings warning as well as a front
  // end that openHeadlessOnly will not supply.
  dir.write("df-config.txt", "frontend = window\nframe_tme = 20\n");
  df::GameManager& game = df::GameManager::getInstance();
  // The capture covers startUp alone, so whatever shutDown prints cannot upset the line count
  // below.
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, game.startUp(df::openHeadlessOnly));
  std::string err = testing::internal::GetCapturedStderr();
  game.shutDown();
  EXPECT_NE(std::string::npos, err.find("window")) << err;
  // Exactly one newline means that the reason reaches the user as a single line.
  EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
  std::string log = testsupport::readFile("dragonfly.log");
  EXPECT_NE(std::string::npos, log.find("window")) << log;
  EXPECT_NE(std::string::npos, log.find("frame_tme")) << log;  // the settings' warnings are logged too
  EXPECT_FALSE(game.isStarted());
  EXPECT_FALSE(df::WorldManager::getInstance().isStarted());
}

TEST(StartUpTest, WithoutAFileTheDefaultsAndAutoGiveHeadlessHere) {
  testsupport::TempDir dir;
  df::GameManager& game = df::GameManager::getInstance();
  // No configuration is written here, so a result of 0 shows that an absent file is not an error.
  ASSERT_EQ(0, game.startUp(df::openHeadlessOnly));
  EXPECT_EQ(80, df::DisplayManager::getInstance().getHorizontal());
  EXPECT_EQ(24, df::DisplayManager::getInstance().getVertical());
  EXPECT_NE(nullptr, game.getFrontEnd().screen.get());
  game.step();
  game.shutDown();
  // Shutting down gives up the front end's screen, while getFrontEnd itself can still be called.
  EXPECT_EQ(nullptr, game.getFrontEnd().screen.get());
}

// Front-end parts that can be told to fail on open, and that note what was opened and closed.
struct PartLog {
  // Events are appended in call order, each ending in a semicolon, so one string comparison checks
  // both what happened and in which order.
  std::string events;
};

// Screen whose open succeeds or fails as told. It notes an open only when it succeeds but notes
// every close, so closing a screen that never opened, or closing one twice, would show in the log.
class FakeScreen : public df::Screen {
 public:
  FakeScreen(PartLog* log, bool fail) : m_log(log), m_fail(fail) {}
  int open(const df::Config&, std::string& error) override {
    if (m_fail) {
      error = "no display here";
      return -1;
    }
    m_log->events += "screen open;";
    return 0;
  }
  void present(const df::CellGrid&) override {}
  void close() override { m_log->events += "screen close;"; }

 private:
  // Not owned: the PartLog must live until the engine has finished with this screen.
  PartLog* m_log;
  bool m_fail;
};

// Keyboard counterpart of FakeScreen, with the same rule for noting events. Its poll reports no
// keys and leaves the flag untouched.
class FakeKeys : public df::KeySource {
 public:
  FakeKeys(PartLog* log, bool fail) : m_log(log), m_fail(fail) {}
  int open(const df::Config&, std::string& error) override {
    if (m_fail) {
      error = "no keyboard here";
      return -1;
    }
    m_log->events += "keys open;";
    return 0;
  }
  void poll(std::vector<df::KeyInput>&, bool&) override {}
  void close() override { m_log->events += "keys close;"; }

 private:
  PartLog* m_log;
  bool m_fail;
};

TEST(StartUpTest, AFrontEndPartThatWillNotOpenStopsStartUpAndWhatOpenedIsClosed) {
  // The event strings fix the opening order. When the screen fails, the keyboard could have opened
  // but is not tried, so the log stays empty. When the keyboard fails, the screen is already open
  // and has to be closed again.
  struct Case {
    bool screen_fails, keys_fails;
    const char* reason;
    const char* returned;  // the reason start-up gives its caller
    const char* events;
  } cases[] = {
      {true, false, "no display here", "cannot open the screen: no display here", ""},
      {false, true, "no keyboard here", "cannot open the keyboard: no keyboard here", "screen open;screen close;"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    PartLog parts;
    // Begins with a working headless front end and swaps only the two parts under test, so the
    // others cannot cause the failure.
    df::FrontEnd front_end = df::makeHeadlessFrontEnd();
    front_end.screen = std::make_unique<FakeScreen>(&parts, c.screen_fails);
    front_end.keys = std::make_unique<FakeKeys>(&parts, c.keys_fails);
    df::GameManager& game = df::GameManager::getInstance();
    std::string returned;
    EXPECT_EQ(-1, game.startUp(enginetest::headlessConfig(), std::move(front_end), &returned)) << c.reason;
    EXPECT_EQ(returned, c.returned);
    game.shutDown();  // safe after a failed start, and closes nothing twice
    EXPECT_EQ(c.events, parts.events) << c.reason;
    std::string log = testsupport::readFile("dragonfly.log");
    EXPECT_NE(std::string::npos, log.find(c.reason)) << log;
  }
}

}  // namespace
