// The whole game in the window under a private Xvfb: the title picture shows, F1 starts a match,
// holding A moves player one left, the close button ends the program with status 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "ChildProgram.h"
#include "EnvGuard.h"
#include "TempDir.h"
#include "XClient.h"
#include "XvfbServer.h"

namespace {

using testsupport::eventually;
using testsupport::Rgb;
using testsupport::Screenshot;
using testsupport::WindowRect;

#ifdef POUNCE_GAME_PATH

// The game in the test's working folder, with standard input from /dev/null and its output in files.
class Game : public testsupport::ChildProgram {
 public:
  Game() : ChildProgram("game-stdout.txt", "game-stderr.txt", {POUNCE_GAME_PATH}) {}
};

class SfmlGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.started()) << xvfb.failure();
    dir.copyFromSource("tests/fixtures/game/sprites", "sprites");
    dir.copyFromSource("tests/fixtures/game/sounds", "sounds");
  }
  void useFont() {
    ASSERT_EQ(symlink(POUNCE_FONT_PATH, "df-font.ttf"), 0) << POUNCE_FONT_PATH << " is missing";
  }
  std::string log() const { return testsupport::readFile("dragonfly.log"); }

  testsupport::EnvGuard env;
  testsupport::XvfbServer& xvfb = testsupport::XvfbServer::shared();
  testsupport::TempDir dir;
};

bool isCyan(Rgb p) { return p.r < 60 && p.g > 120 && p.b > 120; }

// Player one is the cyan cat. Returns the mean column of cyan pixels below the top three rows of
// cells (where the score displays are), and how many there are; `row`, when given, gets their
// mean row.
double cyanColumn(const Screenshot& shot, const WindowRect& window, int& count, double* row = nullptr) {
  double sum = 0;
  double sum_y = 0;
  count = 0;
  for (int y = window.y + 3 * 32; y < window.y + window.height; ++y) {
    for (int x = window.x; x < window.x + window.width; ++x) {
      if (isCyan(shot.at(x, y))) {
        sum += x;
        sum_y += y;
        ++count;
      }
    }
  }
  if (row != nullptr) *row = count ? sum_y / count : 0;
  return count ? sum / count : 0;
}

TEST_F(SfmlGameTest, TitleThenMatchThenPlayerOneRunsLeftThenTheWindowCloses) {
  useFont();
  dir.write("df-config.txt", "frontend = window\n");
  Game game;
  testsupport::XClient x;
  ASSERT_TRUE(x.connected());
  const unsigned long window = x.findWindow("Pounce", 30000);
  ASSERT_NE(window, 0u) << "no window; log:\n" << log();
  x.move(window, 0, 0);
  ASSERT_TRUE(eventually(10, [&] { return x.rectOf(window).x == 0 && x.rectOf(window).y == 0; }));
  const WindowRect rect = x.rectOf(window);
  ASSERT_EQ(rect.width, 1024);
  ASSERT_EQ(rect.height, 768);

  // The title picture: something drawn in the middle third of the window, nothing cyan yet.
  Screenshot title;
  ASSERT_TRUE(eventually(10, [&] {
    title = x.capture();
    return title.countOther(rect.x + rect.width / 3, rect.y + rect.height / 3, rect.width / 3,
                            rect.height / 3, Rgb{0, 0, 0}) > 50;
  })) << log();
  int cyan = 0;
  cyanColumn(title, rect, cyan);
  EXPECT_EQ(cyan, 0);

  // F1 starts a match: player one's cyan cat appears.
  x.focus(window);
  ASSERT_EQ(testsupport::xdotool("key F1"), 0);
  Screenshot match;
  ASSERT_TRUE(eventually(10, [&] {
    match = x.capture();
    cyanColumn(match, rect, cyan);
    return cyan > 50;
  })) << log();
  EXPECT_GT(match.countDifferent(title), 1000);

  // Holding A runs player one left by more than two cells.
  // The cat starts in the air: it has landed once three captures in a row (at least 50 ms
  // apart) find it at the same height. Falling, it drops 0.8 of a cell, 25 pixels, every frame.
  double last_row = -1;
  int still_for = 0;
  ASSERT_TRUE(eventually(10, [&] {
    double row = 0;
    cyanColumn(x.capture(), rect, cyan, &row);
    still_for = cyan > 50 && std::abs(row - last_row) < 4 ? still_for + 1 : 0;
    last_row = row;
    return still_for >= 2;
  })) << "player one never came to rest";
  const double start_column = cyanColumn(x.capture(), rect, cyan);
  ASSERT_EQ(testsupport::xdotool("keydown a"), 0);
  double column = start_column;
  const bool ran = eventually(10, [&] {
    column = cyanColumn(x.capture(), rect, cyan);
    return cyan > 50 && column < start_column - 2 * 12.8;
  });
  ASSERT_EQ(testsupport::xdotool("keyup a"), 0);
  EXPECT_TRUE(ran) << "player one stayed near x=" << start_column << " (now " << column << ")";

  // The close button ends the game, with status 0.
  x.requestClose(window);
  EXPECT_EQ(game.waitForExit(20), 0) << testsupport::readFile("game-stderr.txt");
}

bool isYellow(Rgb p) { return p.r > 150 && p.g > 150 && p.b < 80; }
bool isRed(Rgb p) { return p.r > 150 && p.g < 80 && p.b < 80; }

// The pixels of one kind in a band of cell rows of the window (32 pixels a row at 1024x768).
int countIn(const Screenshot& shot, const WindowRect& window, int first_row, int rows, bool (*kind)(Rgb)) {
  int count = 0;
  for (int y = window.y + first_row * 32; y < window.y + (first_row + rows) * 32; ++y) {
    for (int x = window.x; x < window.x + window.width; ++x) count += kind(shot.at(x, y)) ? 1 : 0;
  }
  return count;
}

// pounce --replay in the window: the match is shown with the replay's yellow bar on the bottom
// row, and the window closes by itself when the recording ends.
TEST_F(SfmlGameTest, AReplayIsShownWithItsBarAndEndsWithTheRecording) {
  useFont();
  dir.write("df-config.txt", "frontend = window\n");
  dir.write("rec.txt", "# pounce key recording\n# seed 5\n1 press F1\n2 release F1\n# end 150\n");
  testsupport::ChildProgram game("game-stdout.txt", "game-stderr.txt", {POUNCE_GAME_PATH, "--replay", "rec.txt"});
  testsupport::XClient x;
  ASSERT_TRUE(x.connected());
  const unsigned long window = x.findWindow("Pounce", 30000);
  ASSERT_NE(window, 0u) << "no window; log:\n" << log();
  x.move(window, 0, 0);
  ASSERT_TRUE(eventually(10, [&] { return x.rectOf(window).x == 0 && x.rectOf(window).y == 0; }));
  const WindowRect rect = x.rectOf(window);
  ASSERT_TRUE(eventually(10, [&] { return countIn(x.capture(), rect, 23, 1, isYellow) > 200; })) << log();
  EXPECT_EQ(game.waitForExit(30), 0) << testsupport::readFile("game-stderr.txt");
  EXPECT_NE(log().find("Replay: watching"), std::string::npos) << log();
}

// A mistake in the settings shows on the title in the window (in red, under the title's box),
// not only on stderr, which a game started from a desktop menu has nowhere to show.
TEST_F(SfmlGameTest, ASettingsWarningShowsOnTheTitle) {
  useFont();
  int red[2] = {0, 0};
  for (const bool mistake : {false, true}) {
    SCOPED_TRACE(mistake ? "with a mistake" : "without");
    dir.write("df-config.txt", mistake ? "frontend = window\nframe_tme = 20\n" : "frontend = window\n");
    Game game;
    testsupport::XClient x;
    ASSERT_TRUE(x.connected());
    const unsigned long window = x.findWindow("Pounce", 30000);
    ASSERT_NE(window, 0u) << "no window; log:\n" << log();
    x.move(window, 0, 0);
    ASSERT_TRUE(eventually(10, [&] { return x.rectOf(window).x == 0 && x.rectOf(window).y == 0; }));
    const WindowRect rect = x.rectOf(window);
    Screenshot title;
    ASSERT_TRUE(eventually(10, [&] {
      title = x.capture();
      return title.countOther(rect.x + rect.width / 3, rect.y + rect.height / 3, rect.width / 3, rect.height / 3,
                              Rgb{0, 0, 0}) > 50;
    })) << log();
    red[mistake ? 1 : 0] = countIn(x.capture(), rect, 9, 1, isRed);
    x.requestClose(window);
    EXPECT_EQ(game.waitForExit(20), 0);
  }
  EXPECT_GT(red[1], red[0] + 200) << "red pixels on the row under the title's box";
}

// A front end named in the settings that cannot open ends the game with one line on stderr
// saying why, and the same reason in the log.
TEST_F(SfmlGameTest, AChosenFrontEndThatCannotOpenSaysWhyOnStderrAndEnds) {
  const struct {
    const char* settings;
    const char* reason;
  } cases[] = {
      // The working folder's font comes first, so a broken one is not passed over.
      {"frontend = window\n", "'df-font.ttf' is not a font"},
      {"frontend = terminal\n", "needs a terminal"},  // standard input is /dev/null
  };
  dir.write("df-font.ttf", "not a font\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    dir.write("df-config.txt", c.settings);
    Game game;
    EXPECT_EQ(game.waitForExit(30), 0);
    const std::string err = testsupport::readFile("game-stderr.txt");
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(log().find(c.reason), std::string::npos) << log();
  }
}

TEST_F(SfmlGameTest, WithNoDisplayAndNoTerminalAutoSaysWhyOnStderr) {
  useFont();
  dir.write("df-config.txt", "frontend = auto\n");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Game game;
  EXPECT_EQ(game.waitForExit(30), 0);
  const std::string err = testsupport::readFile("game-stderr.txt");
  EXPECT_NE(err.find("no front end can start"), std::string::npos) << err;
  EXPECT_NE(log().find("no front end can start"), std::string::npos) << log();
}

#else

TEST(SfmlGameTest, NeedsTheGame) { GTEST_SKIP() << "the game program is not part of this build"; }

#endif

}  // namespace
