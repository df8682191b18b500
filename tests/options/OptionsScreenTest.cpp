// The options screen driven by keys: moving, volumes by tens within 0 to 100, the computer's
// level and seat, the input delay, and new keys, refused as the settings file refuses them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "df/Config.h"
#include "app/Startup.h"
#include "options/OptionsScreen.h"

namespace {

using df::Keyboard::Key;
using Outcome = OptionsScreen::Outcome;

OptionsScreen screenOf(const std::string& settings = "") {
  return OptionsScreen(df::Config::fromText(settings, "df-config.txt", configDefaults()), configDefaults());
}

void pressAll(OptionsScreen& screen, const std::vector<Key>& keys) {
  for (Key key : keys) screen.press(key);
}

// The screen's rows are the eight actions, then: sound, music, level, seat, delay.
const std::vector<Key> TO_SOUND(8, df::Keyboard::DOWNARROW);

TEST(OptionsScreenTest, ValuesChangeByTheirStepsWithinTheirRanges) {
  OptionsScreen screen = screenOf("sound_volume = 95\n");
  pressAll(screen, TO_SOUND);
  EXPECT_EQ(screen.press(df::Keyboard::RIGHTARROW), Outcome::VOLUME_CHANGED);
  EXPECT_EQ(screen.settings().sound_volume, 100);
  pressAll(screen, {df::Keyboard::LEFTARROW, df::Keyboard::LEFTARROW});
  EXPECT_EQ(screen.settings().sound_volume, 80);
  screen.press(df::Keyboard::DOWNARROW);  // music
  for (int i = 0; i < 12; ++i) screen.press(df::Keyboard::LEFTARROW);
  EXPECT_EQ(screen.settings().music_volume, 0);
  screen.press(df::Keyboard::DOWNARROW);  // level
  EXPECT_EQ(screen.press(df::Keyboard::RIGHTARROW), Outcome::CHANGED);
  EXPECT_EQ(screen.settings().cpu_level, "hard");
  screen.press(df::Keyboard::RIGHTARROW);
  EXPECT_EQ(screen.settings().cpu_level, "hard");
  pressAll(screen, {df::Keyboard::DOWNARROW, df::Keyboard::RIGHTARROW, df::Keyboard::RIGHTARROW});  // seat
  EXPECT_EQ(screen.settings().cpu_player, 2);
  pressAll(screen, {df::Keyboard::DOWNARROW, df::Keyboard::RIGHTARROW, df::Keyboard::RIGHTARROW,
                    df::Keyboard::RIGHTARROW, df::Keyboard::RIGHTARROW});  // delay
  EXPECT_EQ(screen.settings().input_delay, 4);
  // Down past the last row comes back to the first; Esc leaves.
  screen.press(df::Keyboard::DOWNARROW);
  EXPECT_NE(screen.lines(80)[3].find("  > jump"), std::string::npos) << screen.lines(80)[3];
  EXPECT_EQ(screen.press(df::Keyboard::ESCAPE), Outcome::LEAVE);
  EXPECT_EQ(screen.changes(), (std::vector<std::pair<std::string, std::string>>{{"sound_volume", "80"},
                                                                                  {"music_volume", "0"},
                                                                                  {"cpu_level", "hard"},
                                                                                  {"cpu_player", "2"},
                                                                                  {"input_delay", "4"}}));
}

TEST(OptionsScreenTest, AKeyIsSetWithEnterAndANewKeyAndRefusedAsTheFileRefusesIt) {
  const struct {
    const char* name;
    std::vector<Key> keys;
    const char* keys_one;
    const char* keys_two;
    const char* message;
  } cases[] = {
      {"player one's jump", {df::Keyboard::RETURN, df::Keyboard::Z}, "Z S Q E F LEFTSHIFT A D", nullptr,
       "player one's jump: W is now Z"},
      {"player two's right",
       {df::Keyboard::UPARROW, df::Keyboard::UPARROW, df::Keyboard::UPARROW, df::Keyboard::UPARROW, df::Keyboard::UPARROW,
        df::Keyboard::UPARROW, df::Keyboard::RIGHTARROW, df::Keyboard::RETURN, df::Keyboard::RIGHTARROW},
       nullptr, "I K U O H SEMICOLON J RIGHTARROW", "player two's right: L is now RIGHTARROW"},
      {"the other player's key", {df::Keyboard::RETURN, df::Keyboard::J}, nullptr, nullptr,
       "refused: 'keys_one': J is player two's left"},
      {"a key of the screens", {df::Keyboard::RETURN, df::Keyboard::F4}, nullptr, nullptr,
       "refused: 'keys_one': F4 is kept for the game"},
      {"twice for one player", {df::Keyboard::RETURN, df::Keyboard::A}, nullptr, nullptr,
       "refused: 'keys_one' names A twice"},
      {"Esc keeps the key", {df::Keyboard::RETURN, df::Keyboard::ESCAPE}, nullptr, nullptr, "the key stays"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsScreen screen = screenOf("# as I play\n");
    pressAll(screen, c.keys);
    std::vector<std::pair<std::string, std::string>> expected;
    if (c.keys_one) expected.emplace_back("keys_one", c.keys_one);
    if (c.keys_two) expected.emplace_back("keys_two", c.keys_two);
    EXPECT_EQ(screen.changes(), expected);
    EXPECT_EQ(screen.message().rfind(c.message, 0), 0u) << screen.message();
  }
}

TEST(OptionsScreenTest, TheScreenFitsTheGridAndShowsWhatIsSelected) {
  OptionsScreen screen = screenOf("keys_two = UPARROW DOWNARROW COMMA PERIOD RIGHTSHIFT SLASH LEFTARROW RIGHTARROW\n");
  const std::vector<std::string> rows = screen.lines(80);
  ASSERT_LE(rows.size(), 24u);
  for (const std::string& row : rows) EXPECT_LE(row.size(), 80u) << row;
  EXPECT_NE(rows[3].find("[W]"), std::string::npos) << rows[3];
  EXPECT_NE(rows[3].find(" UPARROW"), std::string::npos) << rows[3];
  screen.press(df::Keyboard::RETURN);
  EXPECT_NE(screen.lines(80)[3].find("[?]"), std::string::npos);
  EXPECT_EQ(screen.message(), "press the new key for player one's jump (Esc keeps W)");
  for (const std::string& row : screen.lines(40)) EXPECT_LE(row.size(), 40u) << row;
}

}  // namespace
