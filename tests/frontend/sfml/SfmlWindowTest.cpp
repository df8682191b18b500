// The window front end under a private Xvfb: the grid drawn in its colours on the background,
// only changed cells rebuilt, letterboxing on resize, keys from window events, focus and close.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "EnvGuard.h"
#include "TempDir.h"
#include "XClient.h"
#include "XvfbServer.h"
#include "df/CellGrid.h"
#include "df/Config.h"
#include "df/FileCheck.h"
#include "df/Locations.h"
#include "df/LogManager.h"
#include "sfml/SfmlFrontEnd.h"

namespace {

using testsupport::Rgb;
using testsupport::Screenshot;
using testsupport::WindowRect;

const Rgb BLACK{0, 0, 0};
const Rgb BLUE{0, 0, 255};
const std::string TITLE = "sfml window test";

// Waits up to ten seconds for `done`, doing `each` between looks.
bool eventually(const std::function<bool()>& done, const std::function<void()>& each = [] {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    each();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class SfmlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.started()) << xvfb.failure();
    ASSERT_TRUE(x.connected());
    ASSERT_EQ(symlink(POUNCE_FONT_PATH, "df-font.ttf"), 0)
        << "the font " << POUNCE_FONT_PATH << " is missing (fonts-dejavu-core)";
    ASSERT_EQ(df::LogManager::getInstance().startUp(), 0);
    config.window_title = TITLE;
    config.background_color = df::BLUE;
    front_end = df::makeSfmlFrontEnd(&parts);
  }
  void TearDown() override {
    front_end = df::FrontEnd{};
    df::LogManager::getInstance().shutDown();
  }

  // Opens screen and keys, shows `grid` and waits until the window is on screen with it.
  void openAndShow(const df::CellGrid& grid) {
    std::string error;
    ASSERT_EQ(front_end.screen->open(config, error), 0) << error;
    ASSERT_EQ(front_end.keys->open(config, error), 0) << error;
    ASSERT_TRUE(x.connected());
    window = x.findWindow(TITLE, 5000);
    ASSERT_NE(window, 0u) << "no window titled '" << TITLE << "'";
    x.move(window, 0, 0);
    ASSERT_TRUE(eventually([&] { return x.rectOf(window).x == 0 && x.rectOf(window).y == 0; }));
    rect = x.rectOf(window);
    show(grid);
  }
  void show(const df::CellGrid& grid) {
    front_end.screen->present(grid);
    drain();
    front_end.screen->present(grid);
    x.sync();
  }
  void drain() {
    bool closed = false;
    front_end.keys->poll(keys, closed);
    close_requested = close_requested || closed;
  }
  // A cell's rectangle on the screen at the configured window size.
  WindowRect cell(int cx, int cy) const {
    const float w = 1024.f / 80, h = 768.f / 24;
    WindowRect r;
    r.x = rect.x + static_cast<int>(std::round(cx * w));
    r.y = rect.y + static_cast<int>(std::round(cy * h));
    r.width = static_cast<int>(std::round((cx + 1) * w)) - (r.x - rect.x);
    r.height = static_cast<int>(std::round((cy + 1) * h)) - (r.y - rect.y);
    return r;
  }
  int countOther(const Screenshot& shot, const WindowRect& r, Rgb colour) const {
    return shot.countOther(r.x, r.y, r.width, r.height, colour);
  }
  // Pixels of the cell that are coloured like a glyph of `colour` over blue, and pixels that are not.
  void glyphPixels(const Screenshot& shot, const WindowRect& r, Rgb colour, int& ink, int& foreign) {
    ink = foreign = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x0 = r.x; x0 < r.x + r.width; ++x0) {
        const Rgb p = shot.at(x0, y);
        if (p == BLUE) continue;
        const bool channels_fit = (colour.r || p.r == 0) && (colour.g || p.g == 0);
        if (!channels_fit) ++foreign;
        else if ((colour.r && p.r > 200) || (colour.g && p.g > 200)) ++ink;
      }
    }
  }

  testsupport::EnvGuard env;
  testsupport::XvfbServer& xvfb = testsupport::XvfbServer::shared();
  testsupport::TempDir dir;
  testsupport::XClient x;
  df::Config config;
  df::SfmlParts parts{};
  df::FrontEnd front_end;
  unsigned long window = 0;
  WindowRect rect;
  std::vector<df::KeyInput> keys;
  bool close_requested = false;
};

df::CellGrid threeGlyphs() {
  df::CellGrid grid(80, 24);
  grid.set(2, 1, df::Cell{'#', df::RED});
  grid.set(10, 5, df::Cell{'@', df::GREEN});
  grid.set(79, 23, df::Cell{'M', df::YELLOW});
  return grid;
}

TEST_F(SfmlWindowTest, DrawsEachGlyphInItsCellAndColourOnTheBackground) {
  openAndShow(threeGlyphs());
  ASSERT_EQ(rect.width, 1024);
  ASSERT_EQ(rect.height, 768);
  const Screenshot shot = x.capture();
  struct Inked {
    int cx, cy;
    Rgb colour;
  };
  const Inked cases[] = {{2, 1, {255, 0, 0}}, {10, 5, {0, 255, 0}}, {79, 23, {255, 255, 0}}};
  int glyph_pixels = 0;
  for (const Inked& c : cases) {
    int ink = 0, foreign = 0;
    glyphPixels(shot, cell(c.cx, c.cy), c.colour, ink, foreign);
    EXPECT_GT(ink, 10) << "cell " << c.cx << "," << c.cy;
    EXPECT_EQ(foreign, 0) << "cell " << c.cx << "," << c.cy;
    glyph_pixels += countOther(shot, cell(c.cx, c.cy), BLUE);
  }
  // Everything else in the window is plain background: no glyph spills out of its cell.
  EXPECT_EQ(shot.countOther(rect.x, rect.y, rect.width, rect.height, BLUE), glyph_pixels);
}

TEST_F(SfmlWindowTest, ChoosesTheLargestFontThatFitsTheCell) {
  openAndShow(threeGlyphs());
  sf::Font font;
  ASSERT_TRUE(font.loadFromFile("df-font.ttf"));
  const unsigned size = parts.window->getCharacterSize();
  const sf::Vector2f cell_size = parts.window->getCellSize();
  EXPECT_FLOAT_EQ(cell_size.x, 12.8f);
  EXPECT_FLOAT_EQ(cell_size.y, 32.f);
  const float width = std::floor(cell_size.x), height = std::floor(cell_size.y);
  const auto fits = [&](unsigned s) {
    if (font.getGlyph('M', s, false).advance > width || font.getLineSpacing(s) > height) return false;
    for (char ch = '!'; ch <= '~'; ++ch) {
      const sf::FloatRect ink = font.getGlyph(static_cast<sf::Uint32>(ch), s, false).bounds;
      if (ink.width > width || ink.height > height) return false;
    }
    return true;
  };
  EXPECT_TRUE(fits(size)) << size;
  EXPECT_FALSE(fits(size + 1)) << size;
}

TEST_F(SfmlWindowTest, RebuildsOnlyTheCellsThatChanged) {
  df::CellGrid grid = threeGlyphs();
  openAndShow(grid);
  EXPECT_EQ(parts.window->getCellsRebuilt(), 0) << "the second present of the same frame";
  grid.set(2, 1, df::Cell{' ', df::WHITE});
  grid.set(40, 12, df::Cell{'x', df::GREEN});
  front_end.screen->present(grid);
  EXPECT_EQ(parts.window->getCellsRebuilt(), 2);
  grid.set(40, 12, df::Cell{'x', df::RED});  // same glyph, new colour
  front_end.screen->present(grid);
  EXPECT_EQ(parts.window->getCellsRebuilt(), 1);
  front_end.screen->present(grid);
  x.sync();
  const Screenshot shot = x.capture();
  EXPECT_EQ(countOther(shot, cell(2, 1), BLUE), 0) << "a cleared cell shows background only";
  int ink = 0, foreign = 0;
  glyphPixels(shot, cell(40, 12), Rgb{255, 0, 0}, ink, foreign);
  EXPECT_GT(ink, 5);
  EXPECT_EQ(foreign, 0);
}

// Drawing and swapping cost most of a frame: a frame where no cell changed is not drawn, unless
// X lost part of the picture (here a window laid over it and taken away) or the window changed.
TEST_F(SfmlWindowTest, ShowsAFrameOnlyWhenACellChangedOrThePictureWasLost) {
  df::CellGrid grid = threeGlyphs();
  openAndShow(grid);
  const auto settle = [&] {  // until a present of the same frame shows nothing
    return eventually([&] {
      const long before = parts.window->getFramesShown();
      drain();
      front_end.screen->present(grid);
      return parts.window->getFramesShown() == before;
    });
  };
  ASSERT_TRUE(settle());
  long shown = parts.window->getFramesShown();
  for (int i = 0; i < 3; ++i) {
    drain();
    front_end.screen->present(grid);
  }
  EXPECT_EQ(parts.window->getFramesShown(), shown) << "an unchanged frame was drawn";
  grid.set(40, 12, df::Cell{'x', df::GREEN});
  front_end.screen->present(grid);
  EXPECT_EQ(parts.window->getFramesShown(), shown + 1);
  ASSERT_TRUE(settle());
  shown = parts.window->getFramesShown();

  // Cover the top left corner of the window (cell 0,0 is blank), then take the cover away.
  const unsigned long cover = x.cover(rect.x, rect.y, 200, 100);
  x.uncover(cover);
  ASSERT_TRUE(eventually([&] {
    drain();
    front_end.screen->present(grid);
    return parts.window->getFramesShown() > shown;
  })) << "the exposed window was not drawn again";
  x.sync();
  const Screenshot shot = x.capture();
  EXPECT_EQ(countOther(shot, cell(0, 0), BLUE), 0) << "the uncovered corner shows the grid again";
  int ink = 0, foreign = 0;
  glyphPixels(shot, cell(2, 1), Rgb{255, 0, 0}, ink, foreign);
  EXPECT_GT(ink, 5) << "the uncovered glyph is back";

  // A new size lays the grid out afresh and draws it, though no cell changed.
  ASSERT_TRUE(settle());
  shown = parts.window->getFramesShown();
  x.resize(window, 800, 600);
  ASSERT_TRUE(eventually([&] {
    drain();
    front_end.screen->present(grid);
    return parts.window->getFramesShown() > shown;
  })) << "the resized window was not drawn again";
}

TEST_F(SfmlWindowTest, ResizedWindowKeepsTheGridsProportionsCentred) {
  openAndShow(threeGlyphs());
  struct Size {
    int width, height;
    WindowRect grid;  // where the grid must be, relative to the window
  };
  const Size cases[] = {{2048, 768, {512, 0, 1024, 768}},
                        {1024, 1536, {0, 384, 1024, 768}},
                        {2048, 1536, {0, 0, 2048, 1536}}};
  for (const Size& c : cases) {
    x.resize(window, c.width, c.height);
    Screenshot shot;
    const bool fitted = eventually(
        [&] {
          shot = x.capture();
          const WindowRect now = x.rectOf(window);
          if (now.width != c.width || now.height != c.height) return false;
          // the grid's first cell is background blue, the window's corner outside it is black
          return shot.at(now.x + c.grid.x + 2, now.y + c.grid.y + 2) == BLUE;
        },
        [&] { show(threeGlyphs()); });
    ASSERT_TRUE(fitted) << c.width << "x" << c.height;
    const WindowRect now = x.rectOf(window);
    const int gx = now.x + c.grid.x, gy = now.y + c.grid.y;
    // bars left and right, or above and below, are black; the grid's blank area is blue
    EXPECT_EQ(shot.countOther(now.x, now.y, c.grid.x, now.height, BLACK), 0) << c.width;
    EXPECT_EQ(shot.countOther(now.x, now.y, now.width, c.grid.y, BLACK), 0) << c.height;
    EXPECT_EQ(shot.countOther(gx + c.grid.width, now.y, now.width - c.grid.x - c.grid.width, now.height, BLACK), 0);
    EXPECT_EQ(shot.countOther(now.x, gy + c.grid.height, now.width, now.height - c.grid.y - c.grid.height, BLACK), 0);
    EXPECT_EQ(shot.countOther(gx, gy, c.grid.width / 4, c.grid.height / 24, BLUE), 0) << "first cells";
    // the red glyph of cell (2, 1) is found at its scaled place
    const float scale = c.grid.width / 1024.f;
    int ink = 0, foreign = 0;
    WindowRect red{gx + static_cast<int>(std::round(2 * 12.8f * scale)), gy + static_cast<int>(32 * scale),
                   static_cast<int>(12.8f * scale), static_cast<int>(32 * scale)};
    glyphPixels(shot, red, Rgb{255, 0, 0}, ink, foreign);
    EXPECT_GT(ink, 5) << c.width << "x" << c.height;
  }
}

// Every printable glyph, each in a cell of its own with blank cells around it.
df::CellGrid everyGlyphApart() {
  df::CellGrid grid(80, 24);
  int slot = 0;
  for (char ch = '!'; ch <= '~'; ++ch, ++slot) {
    grid.set((slot % 40) * 2, (slot / 40) * 2, df::Cell{ch, df::YELLOW});
  }
  return grid;
}

// The font size follows the window: at every size from 320x240 to 4K each glyph is drawn
// pixel for pixel as the font renders it at the size chosen for the cell (a picture drawn
// for another size and scaled loses thin strokes such as '_'), and none reaches outside
// its cell.
TEST_F(SfmlWindowTest, EveryGlyphStaysWholeAtEverySize) {
  const df::CellGrid grid = everyGlyphApart();
  openAndShow(grid);
  sf::Font font;
  ASSERT_TRUE(font.loadFromFile("df-font.ttf"));
  const auto fits = [&](unsigned s, float width, float height) {
    if (font.getGlyph('M', s, false).advance > width || font.getLineSpacing(s) > height) return false;
    for (char ch = '!'; ch <= '~'; ++ch) {
      const sf::FloatRect ink = font.getGlyph(static_cast<sf::Uint32>(ch), s, false).bounds;
      if (ink.width > width || ink.height > height) return false;
    }
    return true;
  };
  struct Size {
    int width, height;
    WindowRect grid;  // where the grid must be, relative to the window
  };
  const Size cases[] = {{320, 240, {0, 0, 320, 240}},
                        {400, 400, {0, 50, 400, 300}},
                        {1600, 1200, {0, 0, 1600, 1200}},
                        {3840, 2160, {480, 0, 2880, 2160}}};
  unsigned previous_size = 0;
  for (const Size& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    x.resize(window, c.width, c.height);
    const float cell_w = c.grid.width / 80.f, cell_h = c.grid.height / 24.f;
    ASSERT_TRUE(eventually(
        [&] {
          const WindowRect now = x.rectOf(window);
          return now.width == c.width && now.height == c.height &&
                 parts.window->getCellSize() == sf::Vector2f(cell_w, cell_h);
        },
        [&] { show(grid); }));
    show(grid);
    const unsigned size = parts.window->getCharacterSize();
    EXPECT_TRUE(fits(size, std::floor(cell_w), std::floor(cell_h))) << size;
    EXPECT_FALSE(fits(size + 1, std::floor(cell_w), std::floor(cell_h))) << size;
    EXPECT_NE(size, previous_size) << "a new cell size, a new font size";
    previous_size = size;

    // The font's own coverage of every glyph at that size, summed.
    std::map<char, long> coverage;
    for (char ch = '!'; ch <= '~'; ++ch) font.getGlyph(static_cast<sf::Uint32>(ch), size, false);
    const sf::Image page = font.getTexture(size).copyToImage();
    for (char ch = '!'; ch <= '~'; ++ch) {
      const sf::IntRect t = font.getGlyph(static_cast<sf::Uint32>(ch), size, false).textureRect;
      for (int py = t.top; py < t.top + t.height; ++py)
        for (int px = t.left; px < t.left + t.width; ++px) coverage[ch] += page.getPixel(px, py).a;
    }

    const Screenshot shot = x.capture();
    const WindowRect now = x.rectOf(window);
    const int gx = now.x + c.grid.x, gy = now.y + c.grid.y;
    int inside = 0;
    int slot = 0;
    for (char ch = '!'; ch <= '~'; ++ch, ++slot) {
      const int cx = (slot % 40) * 2, cy = (slot / 40) * 2;
      WindowRect r;
      r.x = gx + static_cast<int>(std::round(cx * cell_w));
      r.y = gy + static_cast<int>(std::round(cy * cell_h));
      r.width = gx + static_cast<int>(std::round((cx + 1) * cell_w)) - r.x;
      r.height = gy + static_cast<int>(std::round((cy + 1) * cell_h)) - r.y;
      // Yellow over blue: the red channel is the glyph's coverage.
      long drawn = 0;
      for (int py = r.y; py < r.y + r.height; ++py)
        for (int px = r.x; px < r.x + r.width; ++px) drawn += shot.at(px, py).r;
      EXPECT_GT(coverage[ch], 0) << "'" << ch << "'";
      EXPECT_NEAR(drawn, coverage[ch], coverage[ch] / 50 + 16) << "'" << ch << "' at size " << size;
      inside += countOther(shot, r, BLUE);
    }
    EXPECT_EQ(shot.countOther(gx, gy, c.grid.width, c.grid.height, BLUE), inside) << "ink outside its cell";
  }
}

TEST_F(SfmlWindowTest, KeysArriveAsOnePressAndOneRelease) {
  openAndShow(threeGlyphs());
  x.focus(window);
  struct Typed {
    const char* xdotool_name;
    df::Keyboard::Key key;
  };
  const Typed cases[] = {{"a", df::Keyboard::A},
                         {"F1", df::Keyboard::F1},
                         {"Shift_L", df::Keyboard::LEFTSHIFT},
                         {"semicolon", df::Keyboard::SEMICOLON},
                         {"Left", df::Keyboard::LEFTARROW},
                         {"7", df::Keyboard::NUM7}};
  for (const Typed& c : cases) {
    keys.clear();
    ASSERT_EQ(testsupport::xdotool(std::string("key ") + c.xdotool_name), 0);
    ASSERT_TRUE(eventually([&] { return keys.size() >= 2; }, [&] { drain(); })) << c.xdotool_name;
    drain();
    ASSERT_EQ(keys.size(), 2u) << c.xdotool_name;
    EXPECT_EQ(keys[0].key, c.key);
    EXPECT_EQ(keys[0].action, df::KEY_PRESSED);
    EXPECT_EQ(keys[1].key, c.key);
    EXPECT_EQ(keys[1].action, df::KEY_RELEASED);
  }
  // A key held past the auto-repeat delay is still one press.
  keys.clear();
  ASSERT_EQ(testsupport::xdotool("keydown d"), 0);
  ASSERT_TRUE(eventually([&] { return !keys.empty(); }, [&] { drain(); }));
  for (int i = 0; i < 40; ++i) {
    drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_EQ(testsupport::xdotool("keyup d"), 0);
  ASSERT_TRUE(eventually([&] { return keys.size() >= 2; }, [&] { drain(); }));
  drain();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].action, df::KEY_PRESSED);
  EXPECT_EQ(keys[1].action, df::KEY_RELEASED);
  EXPECT_EQ(keys[1].key, df::Keyboard::D);
}

// Every key that is down is released, then FOCUSLOST comes as a press and its release, so
// the game can pause and a recording holds the moment.
TEST_F(SfmlWindowTest, LosingFocusReleasesEveryKeyThatIsDownThenReportsIt) {
  openAndShow(threeGlyphs());
  x.focus(window);
  ASSERT_EQ(testsupport::xdotool("keydown a keydown l"), 0);
  ASSERT_TRUE(eventually([&] { return keys.size() >= 2; }, [&] { drain(); }));
  keys.clear();
  x.makeFocusThief();
  ASSERT_TRUE(eventually([&] { return keys.size() >= 4; }, [&] { drain(); }));
  drain();
  const df::KeyInput expected[] = {{df::Keyboard::A, df::KEY_RELEASED},
                                   {df::Keyboard::L, df::KEY_RELEASED},
                                   {df::Keyboard::FOCUSLOST, df::KEY_PRESSED},
                                   {df::Keyboard::FOCUSLOST, df::KEY_RELEASED}};
  ASSERT_EQ(keys.size(), 4u);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].key, expected[i].key) << i;
    EXPECT_EQ(keys[i].action, expected[i].action) << i;
  }
  // The real releases happen elsewhere; coming back brings no second release.
  ASSERT_EQ(testsupport::xdotool("keyup a keyup l"), 0);
  x.focus(window);
  for (int i = 0; i < 10; ++i) drain();
  EXPECT_EQ(keys.size(), 4u);
}

TEST_F(SfmlWindowTest, TheCloseButtonRequestsClosing) {
  openAndShow(threeGlyphs());
  drain();
  EXPECT_FALSE(close_requested);
  x.requestClose(window);
  EXPECT_TRUE(eventually([&] { return close_requested; }, [&] { drain(); }));
  front_end.keys->close();
  front_end.screen->close();
  EXPECT_FALSE(parts.window->isOpen());
}

TEST_F(SfmlWindowTest, StaysOpenUntilBothScreenAndKeysClose) {
  openAndShow(threeGlyphs());
  front_end.screen->close();
  EXPECT_TRUE(parts.window->isOpen());
  front_end.screen->close();  // twice is harmless
  EXPECT_TRUE(parts.window->isOpen());
  front_end.keys->close();
  EXPECT_FALSE(parts.window->isOpen());
}

TEST_F(SfmlWindowTest, AMissingFontIsAStartFailureThatSaysSo) {
  ASSERT_EQ(unlink("df-font.ttf"), 0);
  // Without "df-font.ttf" the window falls back to the system's font; here that is missing too.
  const df::Locations kept = df::Locations::current();
  df::Locations no_system_font;
  no_system_font.system_font = dir.path() + "/no-such-font.ttf";
  df::Locations::setCurrent(no_system_font);
  std::string error;
  EXPECT_EQ(front_end.screen->open(config, error), -1);
  df::Locations::setCurrent(kept);
  EXPECT_NE(error.find("df-font.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("no-such-font.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("install fonts-dejavu-core"), std::string::npos) << error;
  EXPECT_EQ(x.findWindow(TITLE, 300), 0u) << "no window opens without its font";
  dir.write("df-font.ttf", "not a font\n");
  error.clear();
  EXPECT_EQ(front_end.screen->open(config, error), -1);
  EXPECT_NE(error.find("'df-font.ttf' is not a font"), std::string::npos) << error;
  EXPECT_NE(error.find("remove it to use"), std::string::npos) << error;
}

TEST_F(SfmlWindowTest, AFontThatIsNoFileIsRefusedWithoutReadingIt) {
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"directory", [] { std::filesystem::create_directory("df-font.ttf"); }, "is a directory"},
      {"FIFO", [] { ASSERT_EQ(mkfifo("df-font.ttf", 0644), 0); }, "is a named pipe (FIFO)"},
      {"link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "df-font.ttf"); },
       "is a character device"},
      {"oversized",
       [] {
         std::ofstream("df-font.ttf") << "not a font";
         std::filesystem::resize_file("df-font.ttf", df::MAX_FONT_FILE_BYTES + 1);  // sparse
       },
       "more than the"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("df-font.ttf");
    c.make();
    std::string error;
    EXPECT_EQ(front_end.screen->open(config, error), -1);
    EXPECT_NE(error.find("cannot open the font 'df-font.ttf'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("remove it to use"), std::string::npos) << error;
    EXPECT_EQ(x.findWindow(TITLE, 100), 0u) << "no window opens without its font";
  }
}

TEST_F(SfmlWindowTest, WithoutADisplayOpeningFailsWithTheReason) {
  struct Case {
    const char* display;  // nullptr: unset
    const char* says;
  };
  const Case cases[] = {{nullptr, "DISPLAY and WAYLAND_DISPLAY are not set"},
                        {":4217", "cannot open the X display ':4217'"}};
  for (const Case& c : cases) {
    unsetenv("WAYLAND_DISPLAY");
    if (c.display) setenv("DISPLAY", c.display, 1);
    else unsetenv("DISPLAY");
    std::string error;
    EXPECT_EQ(front_end.screen->open(config, error), -1);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
