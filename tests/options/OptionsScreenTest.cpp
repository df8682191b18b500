// The options screen driven by keys: moving, volumes by tens within 0 to 100, the computer's
// level and seat, the input delay, new keys and the typed rooms' server, refused as the
// settings file refuses them.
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

// Drives the options screen by key presses alone and reads back what it shows and holds: the
// outcome of a press, the settings, the list of changes, the message and the drawn lines. Each
// screen starts from settings text laid over the defaults. The selected row, the selected player
// and any entry still open carry over from one press to the next, so the order of keys matters and
// the table tests make a new screen for each case. Enter opens an entry for a key or for the
// server's text; Esc closes an open entry first and leaves the screen only when none is open.
OptionsScreen screenOf(const std::string& settings = "") {
  return OptionsScreen(df::Config::fromText(settings, "df-config.txt", configDefaults()), configDefaults());
}

// Drops the outcomes, for runs of keys where only the state they lead to matters.
void pressAll(OptionsScreen& screen, const std::vector<Key>& keys) {
  for (Key key : keys) screen.press(key);
}

// The screen's rows are the eight actions, then: sound, music, level, seat, delay, server.
const std::vector<Key> TO_SOUND(8, df::Keyboard::DOWNARROW);

TEST(OptionsScreenTest, ValuesChangeByTheirStepsWithinTheirRanges) {
  OptionsScreen screen = screenOf("sound_volume = 95\n");
  pressAll(screen, TO_SOUND);
  // 95 and a step of ten would be 105, so the volume stops at 100. The next two steps count from
  // that 100, not from 105, and give 90 and then 80.
  EXPECT_EQ(screen.press(df::Keyboard::RIGHTARROW), Outcome::VOLUME_CHANGED);
  EXPECT_EQ(screen.settings().sound_volume, 100);
  pressAll(screen, {df::Keyboard::LEFTARROW, df::Keyboard::LEFTARROW});
  EXPECT_EQ(screen.settings().sound_volume, 80);
  screen.press(df::Keyboard::DOWNARROW);  // music
  // Twelve steps of ten are more than the whole range, so the volume reaches 0 from any start and
  // the steps left over must not take it below.
  for (int i = 0; i < 12; ++i) screen.press(df::Keyboard::LEFTARROW);
  EXPECT_EQ(screen.settings().music_volume, 0);
  screen.press(df::Keyboard::DOWNARROW);  // level
  EXPECT_EQ(screen.press(df::Keyboard::RIGHTARROW), Outcome::CHANGED);
  EXPECT_EQ(screen.settings().cpu_level, "hard");
  // The level stops at its last value: another Right neither wraps round nor moves on from hard.
  screen.press(df::Keyboard::RIGHTARROW);
  EXPECT_EQ(screen.settings().cpu_level, "hard");
  pressAll(screen, {df::Keyboard::DOWNARROW, df::Keyboard::RIGHTARROW, df::Keyboard::RIGHTARROW});  // seat
  EXPECT_EQ(screen.settings().cpu_player, 2);
  pressAll(screen, {df::Keyboard::DOWNARROW, df::Keyboard::RIGHTARROW, df::Keyboard::RIGHTARROW,
                    df::Keyboard::RIGHTARROW, df::Keyboard::RIGHTARROW});  // delay
  EXPECT_EQ(screen.settings().input_delay, 4);
  // Left and Right change no server; Down past the last row comes back to the first; Esc leaves.
  screen.press(df::Keyboard::DOWNARROW);
  EXPECT_EQ(screen.press(df::Keyboard::RIGHTARROW), Outcome::NOTHING);
  screen.press(df::Keyboard::DOWNARROW);
  EXPECT_NE(screen.lines(80)[3].find("  > jump"), std::string::npos) << screen.lines(80)[3];
  EXPECT_EQ(screen.press(df::Keyboard::ESCAPE), Outcome::LEAVE);
  // Each setting is listed once with its final value: the sound volume passed through 100 and 90,
  // yet only 80 appears.
  EXPECT_EQ(screen.changes(), (std::vector<std::pair<std::string, std::string>>{{"sound_volume", "80"},
                                                                                  {"music_volume", "0"},
                                                                                  {"cpu_level", "hard"},
                                                                                  {"cpu_player", "2"},
                                                                                  {"input_delay", "4"}}));
}

TEST(OptionsScreenTest, AKeyIsSetWithEnterAndANewKeyAndRefusedAsTheFileRefusesIt) {
  // A null keys_one or keys_two means that no change to that line is expected. A new key rewrites
  // the player's whole line of eight, so Z for jump replaces W and the other seven names stay. In
  // player two's case seven Ups from the first row pass server, delay, seat, level, music and
  // sound to reach right, the eighth action. The first RIGHTARROW then moves to player two's keys,
  // while the one after Enter is taken as the new key.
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
        df::Keyboard::UPARROW, df::Keyboard::UPARROW, df::Keyboard::RIGHTARROW, df::Keyboard::RETURN, df::Keyboard::RIGHTARROW},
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
    // The settings text is only a comment line, so the keys start at their defaults and a refused
    // key must leave the list of changes empty.
    OptionsScreen screen = screenOf("# as I play\n");
    pressAll(screen, c.keys);
    std::vector<std::pair<std::string, std::string>> expected;
    if (c.keys_one) expected.emplace_back("keys_one", c.keys_one);
    if (c.keys_two) expected.emplace_back("keys_two", c.keys_two);
    EXPECT_EQ(screen.changes(), expected);
    // rfind from position 0 matches only at the start, so the message must begin with the expected
    // words but may go on after them.
    EXPECT_EQ(screen.message().rfind(c.message, 0), 0u) << screen.message();
  }
}

// The server's row: Up from the first row reaches it, Enter types into its text (from the server
// in force), Enter sets it as the file's line would, Esc keeps the old one.
TEST(OptionsScreenTest, TheServerIsTypedAndSetWithEnterAndRefusedAsTheFileRefusesIt) {
  using K = df::Keyboard::Key;
  const K UP = df::Keyboard::UPARROW;
  const K ENTER = df::Keyboard::RETURN;
  const K BACK = df::Keyboard::BACKSPACE;
  // Typing starts from the server in force. The text old.example has eleven characters, and the
  // case that clears it presses Backspace twelve times, so the last press falls on an empty text
  // and does nothing. Six Backspaces leave old.e, to which n is added for old.en. Port 70000 is
  // above 65535, the highest there is; its text stays open, so one Backspace and Enter set 7000.
  const struct {
    const char* name;
    const char* settings;
    std::vector<Key> keys;
    Outcome last;         // what the last key did
    const char* changed;  // the new 'server' line's value; nullptr: no change
    // A server that is set follows a space; a text still being typed stands in brackets with an
    // underscore at its end, which also shows whether Enter or Esc closed the entry.
    const char* row;      // the row's text after its name
    const char* message;
  } cases[] = {
      {"a host",
       "",
       {UP, ENTER, df::Keyboard::P, df::Keyboard::L, df::Keyboard::A, df::Keyboard::Y, df::Keyboard::PERIOD,
        df::Keyboard::E, df::Keyboard::X, df::Keyboard::MINUS, df::Keyboard::NUM1, ENTER},
       Outcome::CHANGED, "play.ex-1", " play.ex-1", "the rooms' server: none is now play.ex-1"},
      {"a host and port, ';' typing ':'",
       "",
       {UP, ENTER, df::Keyboard::NUM1, df::Keyboard::PERIOD, df::Keyboard::NUM2, df::Keyboard::SEMICOLON,
        df::Keyboard::NUM7, df::Keyboard::NUM7, df::Keyboard::NUM8, df::Keyboard::NUM0, ENTER},
       Outcome::CHANGED, "1.2:7780", " 1.2:7780", "the rooms' server: none is now 1.2:7780"},
      {"a bad port is refused and the text stays to be mended",
       "",
       {UP, ENTER, df::Keyboard::H, df::Keyboard::SEMICOLON, df::Keyboard::NUM7, df::Keyboard::NUM0, df::Keyboard::NUM0,
        df::Keyboard::NUM0, df::Keyboard::NUM0, ENTER},
       Outcome::NOTHING, nullptr, "[h:70000_]", "refused: 'server' takes HOST[:PORT]"},
      {"the mended port is set",
       "",
       {UP, ENTER, df::Keyboard::H, df::Keyboard::SEMICOLON, df::Keyboard::NUM7, df::Keyboard::NUM0, df::Keyboard::NUM0,
        df::Keyboard::NUM0, df::Keyboard::NUM0, ENTER, BACK, ENTER},
       Outcome::CHANGED, "h:7000", " h:7000", "the rooms' server: none is now h:7000"},
      {"a port alone is refused",
       "server = old.example\n",
       {UP, ENTER, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, df::Keyboard::SEMICOLON,
        df::Keyboard::NUM1, ENTER},
       Outcome::NOTHING, nullptr, "[:1_]", "refused: 'server' takes HOST[:PORT]"},
      {"an empty text clears it",
       "server = old.example\n",
       {UP, ENTER, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, BACK, ENTER},
       Outcome::CHANGED, "", " none", "the rooms' server: old.example is now none"},
      {"Backspace takes back the last character",
       "server = old.example\n",
       {UP, ENTER, BACK, BACK, BACK, BACK, BACK, BACK, df::Keyboard::Y, BACK, df::Keyboard::N, ENTER},
       Outcome::CHANGED, "old.en", " old.en", "the rooms' server: old.example is now old.en"},
      {"Esc keeps the old server",
       "server = old.example\n",
       {UP, ENTER, BACK, df::Keyboard::X, df::Keyboard::ESCAPE},
       Outcome::NOTHING, nullptr, " old.example", "the server stays old.example"},
      {"the screen's keys are not the screen's while typing",
       "",
       {UP, ENTER, UP, df::Keyboard::DOWNARROW, df::Keyboard::LEFTARROW, df::Keyboard::RIGHTARROW, df::Keyboard::F1,
        df::Keyboard::SPACE, df::Keyboard::O, df::Keyboard::K},
       Outcome::NOTHING, nullptr, "[ok_]", "type HOST[:PORT]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsScreen screen = screenOf(c.settings);
    Outcome last = Outcome::NOTHING;
    // Only the last key's outcome is kept, because the keys before it merely lead up to the one
    // under test.
    for (Key key : c.keys) last = screen.press(key);
    EXPECT_EQ(last, c.last);
    std::vector<std::pair<std::string, std::string>> expected;
    // This tests the pointer and not the text, so the case that clears the server still expects a
    // change, one with an empty value.
    if (c.changed) expected.emplace_back("server", c.changed);
    EXPECT_EQ(screen.changes(), expected);
    EXPECT_EQ(screen.message().rfind(c.message, 0), 0u) << screen.message();
    std::string row;
    // The row's name starts at column 4, after the selection mark. The message can hold the same
    // words, but "the " and its indent push them further right, so the column tells the two apart.
    for (const std::string& line : screen.lines(80)) row = line.find("rooms' server") == 4 ? line : row;
    EXPECT_EQ(row, std::string("  > rooms' server") + std::string(8, ' ') + c.row);
  }
  // Left the text, Esc leaves the screen again.
  OptionsScreen screen = screenOf();
  // The first Esc closes only the text entry; it takes a second one to leave the screen.
  pressAll(screen, {UP, ENTER, df::Keyboard::ESCAPE});
  EXPECT_EQ(screen.press(df::Keyboard::ESCAPE), Outcome::LEAVE);
}

TEST(OptionsScreenTest, TheScreenFitsTheGridAndShowsWhatIsSelected) {
  // Long key names for player two make the action rows wide, which puts the width limits to a real
  // test.
  OptionsScreen screen = screenOf("keys_two = UPARROW DOWNARROW COMMA PERIOD RIGHTSHIFT SLASH LEFTARROW RIGHTARROW\n");
  const std::vector<std::string> rows = screen.lines(80);
  ASSERT_LE(rows.size(), 24u);
  for (const std::string& row : rows) EXPECT_LE(row.size(), 80u) << row;
  EXPECT_NE(rows[3].find("[W]"), std::string::npos) << rows[3];
  EXPECT_NE(rows[3].find(" UPARROW"), std::string::npos) << rows[3];
  screen.press(df::Keyboard::RETURN);
  // While the screen waits for a key, the brackets show a question mark in place of the old key's
  // name.
  EXPECT_NE(screen.lines(80)[3].find("[?]"), std::string::npos);
  EXPECT_EQ(screen.message(), "press the new key for player one's jump (Esc keeps W)");
  for (const std::string& row : screen.lines(40)) EXPECT_LE(row.size(), 40u) << row;

  // The longest server text, refused (its host is too long): the end of it stays in sight and
  // the refusal goes on over a second line, all within the grid.
  screen.press(df::Keyboard::ESCAPE);
  // The Esc just before closed the wait for a key; without it Up would have been taken as the new
  // key for jump. From the first row, Up now wraps to the server's row.
  pressAll(screen, {df::Keyboard::UPARROW, df::Keyboard::RETURN});
  // The text has a greatest length that 300 letters already fill. The B typed next is dropped,
  // which is why the row must still end in "aaaa_]" further down.
  for (int i = 0; i < 300; ++i) screen.press(df::Keyboard::A);
  pressAll(screen, {df::Keyboard::B, df::Keyboard::RETURN});
  EXPECT_EQ(screen.message().rfind("refused: 'server' takes HOST[:PORT]", 0), 0u) << screen.message();
  for (int width : {80, 40}) {
    const std::vector<std::string> shown = screen.lines(width);
    ASSERT_LE(shown.size(), 24u);
    for (const std::string& row : shown) EXPECT_LE(row.size(), static_cast<size_t>(width)) << row;
    EXPECT_NE(shown[17].find("aaaa_]"), std::string::npos) << shown[17];
    EXPECT_EQ(shown[19].find("  refused: 'server' takes"), 0u) << shown[19];
    EXPECT_EQ(shown[20].rfind("  ", 0), 0u) << shown[20];
    // Two characters are the indent alone, so a longer line proves that words of the refusal were
    // carried over.
    EXPECT_GT(shown[20].size(), 2u) << "the refusal's second line is empty";
  }
}

}  // namespace
