// Tests of the settings reader: defaults without a file, every key, comments and blanks,
// and one warning naming the line for each bad line, the default being kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "df/Config.h"

namespace {

// Joins the names with single spaces, so a list compares as one readable string and in order. An
// empty list gives an empty string, since the separator goes in only once names holds something.
std::string keyNames(const std::vector<df::Keyboard::Key>& keys) {
  std::string names;
  for (df::Keyboard::Key key : keys) names += (names.empty() ? "" : " ") + df::Keyboard::keyName(key);
  return names;
}

// Every setting, so two configurations can be compared in one go.
std::string settings(const df::Config& c) {
  // The bars keep neighbouring numbers apart: 1 and 23 would otherwise read the same as 12 and 3.
  // The seed is marked "seed" or "clock" from its flag, so a seed that was set differs from an
  // unset one even when the numbers agree. A field takes part in the comparisons below only if it
  // is joined in here, so a new setting needs its own piece.
  return std::to_string(c.frame_time) + "|" + std::to_string(c.window_horizontal_pixels) + "|" +
         std::to_string(c.window_vertical_pixels) + "|" + std::to_string(c.window_horizontal_chars) + "|" +
         std::to_string(c.window_vertical_chars) + "|" + c.window_title + "|" +
         std::to_string(c.background_color) + "|" + (c.has_random_seed ? "seed " : "clock ") +
         std::to_string(c.random_seed) + "|" + c.frontend + "|" + std::to_string(c.sound_volume) + "|" +
         std::to_string(c.music_volume) + "|" + c.record_file + "|" + std::to_string(c.log_max_bytes) + "|" +
         keyNames(c.keys_one) + "|" + keyNames(c.keys_two) + "|" + std::to_string(c.cpu_player) + "|" +
         c.cpu_level + "|" + c.server;
}

// The expected values are written out as literals. The bad-line test further down compares with a
// fresh df::Config, so it would follow a changed default without failing, while this one would
// not.
TEST(ConfigTest, MissingFileGivesTheDefaultsAndNoWarning) {
  // The object is never named again, but it must live through the test: the file name is relative,
  // so reading has to happen in the fresh, empty directory rather than wherever the tests were
  // started.
  testsupport::TempDir dir;
  const df::Config config = df::Config::fromFile(df::CONFIG_FILENAME);
  EXPECT_TRUE(config.warnings.empty());
  EXPECT_EQ(33, config.frame_time);
  EXPECT_EQ(1024, config.window_horizontal_pixels);
  EXPECT_EQ(768, config.window_vertical_pixels);
  EXPECT_EQ(80, config.window_horizontal_chars);
  EXPECT_EQ(24, config.window_vertical_chars);
  EXPECT_EQ("Dragonfly", config.window_title);
  EXPECT_EQ(df::BLACK, config.background_color);
  EXPECT_FALSE(config.has_random_seed);
  EXPECT_EQ("auto", config.frontend);
  EXPECT_EQ(100, config.sound_volume);
  EXPECT_EQ(100, config.music_volume);
  EXPECT_EQ("", config.record_file);
  // The LL makes the product a 64-bit one, to match a setting that can go far beyond 32 bits; the
  // value is 33554432.
  EXPECT_EQ(32LL * 1024 * 1024, config.log_max_bytes);
}

TEST(ConfigTest, ReadsEveryKeyWithCommentsBlanksAndSpacing) {
  testsupport::TempDir dir;
  // Each line brings its own spacing: blanks around the key and value, none around the equals
  // sign, a tab after it, a carriage return before the newline, an indented comment. The title
  // holds a second equals sign, so a line has to be split at the first one. The last line has no
  // newline and must still be read.
  dir.write(df::CONFIG_FILENAME,
            "# Pounce settings\n"
            "\n"
            "frame_time = 20\n"
            "  window_horizontal_pixels=800  \n"
            "window_vertical_pixels =\t600\r\n"
            "window_horizontal_chars = 100\n"
            "   # an indented comment\n"
            "window_vertical_chars = 30\n"
            "window_title = Pounce: two cats = one keyboard\n"
            "background_color = blue\n"
            "random_seed = 4294967295\n"
            "frontend = headless\n"
            "sound_volume = 0\n"
            "music_volume = 55\n"
            "record_file = runs/keys 1.txt\n"
            "log_max_bytes = 5000000000");
  const df::Config config = df::Config::fromFile(df::CONFIG_FILENAME);
  // The streamed message is evaluated only when the check fails, that is when there is a warning,
  // so front() is not reached on an empty list.
  EXPECT_TRUE(config.warnings.empty()) << config.warnings.front();
  EXPECT_EQ(20, config.frame_time);
  EXPECT_EQ(800, config.window_horizontal_pixels);
  EXPECT_EQ(600, config.window_vertical_pixels);
  EXPECT_EQ(100, config.window_horizontal_chars);
  EXPECT_EQ(30, config.window_vertical_chars);
  EXPECT_EQ("Pounce: two cats = one keyboard", config.window_title);
  EXPECT_EQ(df::BLUE, config.background_color);
  EXPECT_TRUE(config.has_random_seed);
  // The largest 32-bit unsigned value, 2^32 - 1; reading it through a signed 32-bit number would
  // fail here.
  EXPECT_EQ(4294967295u, config.random_seed);
  EXPECT_EQ("headless", config.frontend);
  EXPECT_EQ(0, config.sound_volume);
  EXPECT_EQ(55, config.music_volume);
  EXPECT_EQ("runs/keys 1.txt", config.record_file);
  // More than 32 bits can hold (4294967295 at most), so a narrower type anywhere between the text
  // and the field would show up.
  EXPECT_EQ(5000000000LL, config.log_max_bytes);
}

// The values just outside many of these ranges are refused in the next test, so the two tables
// together pin both sides of a limit; change them as a pair.
TEST(ConfigTest, AcceptsTheEdgesOfEachRange) {
  struct Case {
    const char* line;
    // Reads back the one field its line sets, as text, so numbers, names and the seed with its
    // flag fit in one table. The lambdas below capture nothing, which is what lets them convert to
    // this plain function pointer.
    std::string (*read)(const df::Config&);
    const char* expected;
  };
  // Some rows are about more than a limit. A seed of 0 must read back as "1,0", set and zero, so
  // zero cannot stand for "no seed". 0042 must give 42; read as octal it would be 34. An empty
  // title or server is accepted, and the brackets make the empty value visible. A server keeps its
  // port in the same string.
  const Case cases[] = {
      {"frame_time = 1", [](const df::Config& c) { return std::to_string(c.frame_time); }, "1"},
      {"frame_time = 1000", [](const df::Config& c) { return std::to_string(c.frame_time); }, "1000"},
      {"window_horizontal_pixels = 16384",
       [](const df::Config& c) { return std::to_string(c.window_horizontal_pixels); }, "16384"},
      {"window_vertical_pixels = 1", [](const df::Config& c) { return std::to_string(c.window_vertical_pixels); },
       "1"},
      {"window_horizontal_chars = 1000",
       [](const df::Config& c) { return std::to_string(c.window_horizontal_chars); }, "1000"},
      {"window_vertical_chars = 1", [](const df::Config& c) { return std::to_string(c.window_vertical_chars); },
       "1"},
      {"random_seed = 0", [](const df::Config& c) { return std::to_string(c.has_random_seed) + "," +
                                                            std::to_string(c.random_seed); }, "1,0"},
      {"background_color = 7", [](const df::Config& c) { return std::to_string(c.background_color); }, "7"},
      {"sound_volume = 100", [](const df::Config& c) { return std::to_string(c.sound_volume); }, "100"},
      {"music_volume = 0", [](const df::Config& c) { return std::to_string(c.music_volume); }, "0"},
      {"frame_time = 0042", [](const df::Config& c) { return std::to_string(c.frame_time); }, "42"},
      {"window_title =", [](const df::Config& c) { return "[" + c.window_title + "]"; }, "[]"},
      {"frontend = window", [](const df::Config& c) { return c.frontend; }, "window"},
      {"frontend = terminal", [](const df::Config& c) { return c.frontend; }, "terminal"},
      {"cpu_player = 2", [](const df::Config& c) { return std::to_string(c.cpu_player); }, "2"},
      {"cpu_player = 0", [](const df::Config& c) { return std::to_string(c.cpu_player); }, "0"},
      {"cpu_level = hard", [](const df::Config& c) { return c.cpu_level; }, "hard"},
      {"cpu_level = easy", [](const df::Config& c) { return c.cpu_level; }, "easy"},
      {"input_delay = 0", [](const df::Config& c) { return std::to_string(c.input_delay); }, "0"},
      {"input_delay = 4", [](const df::Config& c) { return std::to_string(c.input_delay); }, "4"},
      {"log_max_bytes = 1", [](const df::Config& c) { return std::to_string(c.log_max_bytes); }, "1"},
      {"server = play.example.org", [](const df::Config& c) { return c.server; }, "play.example.org"},
      {"server = 192.0.2.7:7000", [](const df::Config& c) { return c.server; }, "192.0.2.7:7000"},
      {"server =", [](const df::Config& c) { return "[" + c.server + "]"; }, "[]"},
      {"log_max_bytes = 100000000000", [](const df::Config& c) { return std::to_string(c.log_max_bytes); },
       "100000000000"},
  };
  for (const Case& c : cases) {
    // The second argument is just the name that warnings would carry; the text comes from the
    // table and no file is opened.
    const df::Config config = df::Config::fromText(c.line, "df-config.txt");
    EXPECT_TRUE(config.warnings.empty()) << c.line;
    EXPECT_EQ(c.expected, c.read(config)) << c.line;
  }
  // 200 characters is the longest title taken; the next test refuses 201.
  const df::Config title = df::Config::fromText("window_title = " + std::string(200, 't'), "df-config.txt");
  EXPECT_TRUE(title.warnings.empty());
  EXPECT_EQ(std::string(200, 't'), title.window_title);
}

TEST(ConfigTest, EachBadLineKeepsTheDefaultWithOneWarningNamingTheLine) {
  struct Case {
    std::string text;
    int line;
    const char* fault;  // part of the warning after "df-config.txt:<line>: "
  };
  // The length is given because the bytes include a zero: built from the literal alone, the string
  // would stop after five bytes. The equals sign among them makes the line pass as a key and a
  // value, so the fault reported is the unknown key.
  const std::string junk("\x01\xff\x7f=\x80\x00\x02", 7);
  // A number that is too large for any integer type, or negative, is still a whole number and gets
  // the range message; 2.5, 32MB and an empty value do not. Level names are matched by case, so
  // Hard is refused. The junk row's expected text stops at the opening quote, leaving open how
  // unprintable bytes are shown, and the row of 100000 letters checks that a warning does not
  // repeat a whole long key.
  const std::vector<Case> cases = {
      {"colour = red", 1, "unknown key 'colour'"},
      {"# settings\nframe_time 20", 2, "expected 'key = value'"},
      {"frame_time = 20\n\nframe_time = 25", 3, "'frame_time' is already set"},
      {"frame_time = fast", 1, "'frame_time' needs a whole number"},
      {"frame_time = 2.5", 1, "'frame_time' needs a whole number"},
      {"frame_time =", 1, "'frame_time' needs a whole number"},
      {"frame_time = 0", 1, "'frame_time' must be from 1 to 1000"},
      {"frame_time = 1001", 1, "'frame_time' must be from 1 to 1000"},
      {"frame_time = -5", 1, "'frame_time' must be from 1 to 1000"},
      {"frame_time = 99999999999999999999999999999", 1, "'frame_time' must be from 1 to 1000"},
      {"window_horizontal_pixels = 16385", 1, "'window_horizontal_pixels' must be from 1 to 16384"},
      {"window_vertical_pixels = 0", 1, "'window_vertical_pixels' must be from 1 to 16384"},
      {"window_horizontal_chars = 1001", 1, "'window_horizontal_chars' must be from 1 to 1000"},
      {"window_vertical_chars = x24", 1, "'window_vertical_chars' needs a whole number"},
      {"window_title = " + std::string(201, 't'), 1, "'window_title' is longer than 200 characters"},
      {"background_color = purple", 1, "'background_color' needs a colour name"},
      {"background_color = 8", 1, "'background_color' needs a colour name"},
      {"random_seed = 4294967296", 1, "'random_seed' must be from 0 to 4294967295"},
      {"random_seed = -1", 1, "'random_seed' must be from 0 to 4294967295"},
      {"frontend = sdl", 1, "'frontend' must be auto, window, terminal or headless"},
      {"sound_volume = 101", 1, "'sound_volume' must be from 0 to 100"},
      {"music_volume = loud", 1, "'music_volume' needs a whole number"},
      {"cpu_player = 3", 1, "'cpu_player' must be from 0 to 2"},
      {"cpu_player = two", 1, "'cpu_player' needs a whole number"},
      {"input_delay = 5", 1, "'input_delay' must be from 0 to 4"},
      {"cpu_level = Hard", 1, "'cpu_level' must be easy, normal or hard"},
      {"log_max_bytes = 0", 1, "'log_max_bytes' must be from 1 to 100000000000"},
      {"server = play.example.org:0", 1, "'server' takes HOST[:PORT]"},
      {"server = :7780", 1, "'server' takes HOST[:PORT]"},
      {"server = a b", 1, "'server' takes HOST[:PORT]"},
      {"server = host:70000", 1, "'server' takes HOST[:PORT]"},
      {"log_max_bytes = 100000000001", 1, "'log_max_bytes' must be from 1 to 100000000000"},
      {"log_max_bytes = 32MB", 1, "'log_max_bytes' needs a whole number"},
      {"= 12", 1, "missing key before '='"},
      {"\n\n\n" + junk, 4, "unknown key '"},
      {std::string(100000, 'k') + " = 1", 1, "unknown key 'kkkk"},
      {std::string(100000, '#') + "\nframe_time = 2000", 2, "'frame_time' must be from 1 to 1000"},
  };
  const std::string defaults = settings(df::Config());
  for (const Case& c : cases) {
    const df::Config config = df::Config::fromText(c.text, "df-config.txt");
    const std::string where = "df-config.txt:" + std::to_string(c.line) + ": ";
    // An ASSERT, because warnings[0] is read next. It leaves the whole test on failure, so the
    // rows after a failing one are not run.
    ASSERT_EQ(1u, config.warnings.size()) << c.fault;
    // Position 0 means the warning begins with the file, line and fault; whatever follows is not
    // checked.
    EXPECT_EQ(0u, config.warnings[0].find(where + c.fault)) << config.warnings[0];
    EXPECT_LT(config.warnings[0].size(), 200u) << "warnings quote a bounded part of the line";
    if (c.line == 3) {
      EXPECT_EQ(20, config.frame_time) << "the repeated key must not override the first";
    } else {
      EXPECT_EQ(defaults, settings(config)) << c.fault;
    }
  }
}

TEST(ConfigTest, GoodLinesStillCountAroundBadOnesAndTheFileIsNamed) {
  testsupport::TempDir dir;
  dir.write("my.cfg", "frame_time = 10\nbogus\nmusic_volume = 300\nsound_volume = 7\n");
  const df::Config config = df::Config::fromFile("my.cfg");
  ASSERT_EQ(2u, config.warnings.size());
  EXPECT_EQ(0u, config.warnings[0].find("my.cfg:2: "));
  EXPECT_EQ(0u, config.warnings[1].find("my.cfg:3: "));
  EXPECT_EQ(10, config.frame_time);
  EXPECT_EQ(100, config.music_volume);
  EXPECT_EQ(7, config.sound_volume);
}

// Player key lists over the game's own defaults: eight distinct key names, none the screens
// keep, no key shared between the players; a bad list leaves the default list.
TEST(ConfigTest, PlayerKeyListsReplaceTheDefaultsOnlyWhenWhole) {
  using namespace df::Keyboard;
  // These lists are handed to fromText as its starting point, so a refused list falls back to
  // them. The position in a list decides what a key does: the clash messages below call the first
  // key jump, the sixth the second charge and the seventh left.
  df::Config defaults;
  defaults.keys_one = {W, S, Q, E, F, LEFTSHIFT, A, D};
  defaults.keys_two = {I, K, U, O, H, SEMICOLON, J, L};
  const std::string one = keyNames(defaults.keys_one), two = keyNames(defaults.keys_two);
  struct Case {
    std::string text;
    // The names expected in force afterwards, or nullptr where the player's default list must
    // still stand.
    const char* keys_one;
    const char* keys_two;
    int line;           // of the warning; 0 for none
    const char* fault;  // part of the warning after "df-config.txt:<line>: "
  };
  // Commas and blanks both separate names. In the swap row the first line alone gives player one
  // all eight of player two's default keys, so clashes can be judged only after the whole text is
  // read. Where Z is in both lists, the later line, 3, loses and player one's list stays. An
  // unknown name is reported as it was written, as with dd and lshift.
  const Case cases[] = {
      {"keys_one = Z S Q E F LEFTSHIFT A D", "Z S Q E F LEFTSHIFT A D", nullptr, 0, ""},
      {"keys_two = UPARROW, DOWNARROW, COMMA, PERIOD, RIGHTSHIFT, SLASH, LEFTARROW, RIGHTARROW", nullptr,
       "UPARROW DOWNARROW COMMA PERIOD RIGHTSHIFT SLASH LEFTARROW RIGHTARROW", 0, ""},
      // Swapping the players' keys is fine: what counts is the lists in force.
      {"keys_one = I K U O H SEMICOLON J L\nkeys_two = W S Q E F LEFTSHIFT A D", "I K U O H SEMICOLON J L",
       "W S Q E F LEFTSHIFT A D", 0, ""},
      {"keys_one = W S Q E F A D", nullptr, nullptr, 1, "'keys_one' needs 8 key names"},
      {"keys_two =", nullptr, nullptr, 1, "'keys_two' needs 8 key names"},
      {"keys_one = W S Q E F LEFTSHIFT A D X", nullptr, nullptr, 1, "'keys_one' needs 8 key names"},
      // Names in any case, as a player writes them.
      {"keys_one = z s q e f leftshift a d", "Z S Q E F LEFTSHIFT A D", nullptr, 0, ""},
      {"keys_two = Num1 Num2 u o h Semicolon j l", nullptr, "NUM1 NUM2 U O H SEMICOLON J L", 0, ""},
      {"keys_one = W S Q E F LEFTSHIFT A dd", nullptr, nullptr, 1, "'keys_one': unknown key 'dd'"},
      {"keys_one = W S Q E F FOCUSLOST A D", nullptr, nullptr, 1, "'keys_one': unknown key 'FOCUSLOST'"},
      {"\nkeys_two = I K U O H ESCAPE J L", nullptr, nullptr, 2, "'keys_two': ESCAPE is kept for the game"},
      {"keys_one = W S Q E F3 LEFTSHIFT A D", nullptr, nullptr, 1, "'keys_one': F3 is kept for the game"},
      {"keys_two = I K U O F2 SEMICOLON J L", nullptr, nullptr, 1, "'keys_two': F2 is kept for the game"},
      {"keys_two = I K U O f4 SEMICOLON J L", nullptr, nullptr, 1, "'keys_two': F4 is kept for the game"},
      {"keys_one = W S Q E F LEFTSHIFT A A", nullptr, nullptr, 1, "'keys_one' names A twice"},
      // A clash names the key and what it does for the other player.
      {"keys_one = W S Q E F LEFTSHIFT J D", nullptr, nullptr, 1, "'keys_one': J is player two's left"},
      {"keys_one = Z X C V B N M G\n# mine\nkeys_two = I K U O H SEMICOLON Z L", "Z X C V B N M G", nullptr, 3,
       "'keys_two': Z is player one's jump"},
      {"keys_two = I K U O H SEMICOLON J lshift\nkeys_one = W S Q E F LEFTSHIFT A D", nullptr, nullptr, 1,
       "'keys_two': unknown key 'lshift'"},
      {"keys_two = I K U O H SEMICOLON J leftshift", nullptr, nullptr, 1,
       "'keys_two': LEFTSHIFT is player one's second charge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const df::Config config = df::Config::fromText(c.text, "df-config.txt", defaults);
    EXPECT_EQ(keyNames(config.keys_one), c.keys_one ? c.keys_one : one);
    EXPECT_EQ(keyNames(config.keys_two), c.keys_two ? c.keys_two : two);
    if (c.line == 0) {
      EXPECT_TRUE(config.warnings.empty()) << config.warnings[0];
      // A good row has no warning, so the checks that read warnings[0] must be skipped.
      continue;
    }
    ASSERT_EQ(1u, config.warnings.size());
    const std::string where = "df-config.txt:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(0u, config.warnings[0].find(where + c.fault)) << config.warnings[0];
    // Searched for anywhere, since it comes after the fault, whose length differs from row to row.
    EXPECT_NE(std::string::npos, config.warnings[0].find("the default keys stay")) << config.warnings[0];
  }
}

// Pad button lists: five distinct button names in any case, none of the buttons kept for
// pausing and running; the two pads may share buttons; a bad list leaves the default layout.
TEST(ConfigTest, PadButtonListsReplaceTheDefaultLayoutOnlyWhenWhole) {
  struct Case {
    std::string text;
    // The default layout is an empty list here, not five names, so "" means both that nothing was
    // set and that a bad list was dropped.
    const char* pad_one;  // the names in force; "" for the default (empty) list
    const char* pad_two;
    int line;           // of the warning; 0 for none
    const char* fault;  // part of the warning after "df-config.txt:<line>: "
  };
  // Unlike the key lists, the same five buttons may be given to both pads, as the third row does.
  // Case is ignored before the check for repeats, so SOUTH and south count as one button named
  // twice. Lists of three and of six names get the same message about needing five.
  const Case cases[] = {
      {"pad_one = NORTH EAST LEFTTRIGGER RIGHTTRIGGER WEST", "NORTH EAST LEFTTRIGGER RIGHTTRIGGER WEST", "", 0, ""},
      {"pad_two = south, west, leftstick, rightstick, east", "", "SOUTH WEST LEFTSTICK RIGHTSTICK EAST", 0, ""},
      {"pad_one = SOUTH EAST LEFTSHOULDER RIGHTSHOULDER WEST\npad_two = SOUTH EAST LEFTSHOULDER RIGHTSHOULDER WEST",
       "SOUTH EAST LEFTSHOULDER RIGHTSHOULDER WEST", "SOUTH EAST LEFTSHOULDER RIGHTSHOULDER WEST", 0, ""},
      {"pad_one = SOUTH EAST WEST", "", "", 1, "'pad_one' needs 5 button names"},
      {"\npad_two = SOUTH EAST WEST NORTH LEFTSHOULDER RIGHTSHOULDER", "", "", 2, "'pad_two' needs 5 button names"},
      {"pad_one = SOUTH EAST A NORTH WEST", "", "", 1, "'pad_one': unknown button 'A'"},
      {"pad_one = SOUTH EAST START NORTH WEST", "", "", 1, "'pad_one': START is kept for pausing and running"},
      {"pad_two = SOUTH DPADDOWN EAST NORTH WEST", "", "", 1, "'pad_two': DPADDOWN is kept for pausing and running"},
      {"pad_one = SOUTH EAST south NORTH WEST", "", "", 1, "'pad_one' names SOUTH twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const df::Config config = df::Config::fromText(c.text, "df-config.txt");
    // Gives the names in list order with single blanks between them, and an empty string for an
    // empty list, which is what the table's "" is compared with.
    auto names = [](const std::vector<df::Pad::Button>& buttons) {
      std::string out;
      for (df::Pad::Button b : buttons) out += (out.empty() ? "" : " ") + df::Pad::buttonName(b);
      return out;
    };
    EXPECT_EQ(names(config.pad_one), c.pad_one);
    EXPECT_EQ(names(config.pad_two), c.pad_two);
    if (c.line == 0) {
      EXPECT_TRUE(config.warnings.empty()) << config.warnings[0];
      continue;
    }
    ASSERT_EQ(1u, config.warnings.size());
    const std::string where = "df-config.txt:" + std::to_string(c.line) + ": ";
    EXPECT_EQ(0u, config.warnings[0].find(where + c.fault)) << config.warnings[0];
    EXPECT_NE(std::string::npos, config.warnings[0].find("the default buttons stay")) << config.warnings[0];
  }
}

// A list that clashes with a list set on an earlier line and with the other player's defaults
// goes, and then the earlier one is checked against the defaults in force again.
TEST(ConfigTest, ClashingKeyListsFallBackUntilThePlayersShareNoKey) {
  using namespace df::Keyboard;
  df::Config defaults;
  defaults.keys_one = {W, S, Q, E, F, LEFTSHIFT, A, D};
  defaults.keys_two = {I, K, U, O, H, SEMICOLON, J, L};
  const df::Config config = df::Config::fromText(
      "keys_one = I K U O H SEMICOLON J L\nkeys_two = I X C V B N M G\n", "df-config.txt", defaults);
  ASSERT_EQ(2u, config.warnings.size());
  EXPECT_EQ(0u, config.warnings[0].find("df-config.txt:2: 'keys_two': I is player one's jump")) << config.warnings[0];
  EXPECT_EQ(0u, config.warnings[1].find("df-config.txt:1: 'keys_one': I is player two's jump")) << config.warnings[1];
  EXPECT_EQ(config.keys_one, defaults.keys_one);
  EXPECT_EQ(config.keys_two, defaults.keys_two);
}

}  // namespace

namespace {

// One setting at a time, as a command-line option sets it: the file's checks, and a refused
// value leaves everything as it was.
TEST(ConfigTest, SetTakesOneKeyWithTheFilesChecks) {
  // The text already sets both keys. Setting frontend again must replace terminal without the
  // "already set" complaint a second line in a file would get, and the 20 shows that the other
  // setting is left alone.
  df::Config config = df::Config::fromText("frame_time = 20\nfrontend = terminal\n", "df-config.txt");
  std::string error;
  EXPECT_TRUE(config.set("frontend", "headless", error)) << error;
  EXPECT_EQ("headless", config.frontend);
  EXPECT_EQ(20, config.frame_time);
  EXPECT_TRUE(config.warnings.empty());

  // Taken after the accepted change, so a refused value must leave headless and 20 in place, not
  // go back to the defaults.
  const std::string before = settings(config);
  const struct {
    const char* key;
    const char* value;
    const char* reason;
  } refused[] = {
      {"frontend", "telepathy", "'frontend' must be auto, window, terminal or headless"},
      {"frame_time", "0", "'frame_time' must be from 1 to 1000"},
      {"no_such_key", "1", "unknown key 'no_such_key'"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.key);
    // Emptied for each row, so a message left by the row before cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(config.set(r.key, r.value, error));
    EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    EXPECT_EQ(before, settings(config));
    // A refusal is told through the return value and error alone; it does not add to the warnings,
    // which belong to reading a text.
    EXPECT_TRUE(config.warnings.empty());
  }
}

}  // namespace
