// The title screen's controls follow keys_one and keys_two: with remapped keys the list shows
// the keys in force for both players, written as players read them; with the default keys
// the picture's own list shows, untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "flow/KeyLegend.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

using namespace df::Keyboard;

std::string titleScreen(const std::vector<Key>& keys_one, const std::vector<Key>& keys_two) {
  GameWorldOptions options = GameWorldOptions::title();
  options.config.keys_one = keys_one;
  options.config.keys_two = keys_two;
  GameWorld game(options);
  EXPECT_TRUE(game.started());
  game.step(1);
  return game.screenText();
}

std::vector<std::string> rows(const std::string& screen) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < screen.size()) {
    size_t end = screen.find('\n', start);
    if (end == std::string::npos) end = screen.size();
    out.push_back(screen.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

const std::vector<Key> ONE = {W, S, Q, E, F, LEFTSHIFT, A, D};
const std::vector<Key> TWO = {I, K, U, O, H, SEMICOLON, J, L};

}  // namespace

TEST(KeyLegend, RemappedKeysAreListedForBothPlayersOverThePicturesList) {
  const std::vector<std::string> screen =
      rows(titleScreen({UPARROW, DOWNARROW, COMMA, PERIOD, RIGHTSHIFT, NUM0, LEFTARROW, RIGHTARROW}, TWO));
  ASSERT_GE(screen.size(), 21u);
  const std::string expected[] = {
      "        PLAYER ONE                            PLAYER TWO",
      "        Up         jump                       I          jump",
      "        Left  Right  run                      J  L       run",
      "        Down       stomp                      K          stomp",
      "        ,  .       dash                       U  O       dash",
      "        Right Shift or 0  laser               H or ;     laser",
  };
  for (int i = 0; i < 6; ++i) {
    std::string row = screen[15 + i];
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, expected[i]) << "row " << 15 + i;
  }
}

// Defaults given as a list, or no list at all: the title screen is the picture alone.
TEST(KeyLegend, TheDefaultKeysLeaveThePictureAsItIs) {
  const std::string plain = titleScreen({}, {});
  EXPECT_EQ(titleScreen(ONE, TWO), plain);
  EXPECT_NE(titleScreen(ONE, {M, N, B, V, C, X, Z, G}), plain) << "one player's keys remapped shows the list";
}

TEST(KeyLegend, KeysAreWrittenAsPlayersReadThem) {
  const struct {
    Key key;
    const char* label;
  } cases[] = {{A, "A"},         {NUM7, "7"},          {F2, "F2"},     {SEMICOLON, ";"},
               {LEFTSHIFT, "Left Shift"}, {UPARROW, "Up"}, {PAGEDOWN, "Page Down"}, {BACKSLASH, "\\"}};
  for (const auto& c : cases) EXPECT_EQ(keyLabel(c.key), c.label) << keyName(c.key);
}
