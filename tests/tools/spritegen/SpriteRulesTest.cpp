// The size rules: the real art passes them, and each broken rule is caught and named
// when one sprite of the real set is swapped for a small faulty one.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "SpriteRules.h"
#include "SpriteSet.h"
#include "TempDir.h"

namespace spritegen {
namespace {

// Builds the full sprite set from the real art, damages one part of it and looks for the matching
// line among the reported problems. made(), solid(), beam() and pictureWithMark() produce small
// faulty sprites, and the FAULTS table pairs each with the label it replaces and the text
// expected. The parameterised test runs once per row: it builds a new set, finds the label, swaps
// the sprite and checks the set. The remaining tests cover the untouched set, missing or repeated
// labels, and art files that cannot be built.
const std::string ART = std::string(POUNCE_SOURCE_DIR) + "/tools/spritegen/art";

// Builds anew on each call, so a test may change its set without affecting another.
// problems.front() is evaluated only when the expectation fails, and then the list is not empty.
std::vector<MadeSprite> realSet() {
  std::vector<std::string> problems;
  std::vector<MadeSprite> set = SpriteSet::build(ART, problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  return set;
}

// A sprite whose frame i has the cells cells(i): the rows joined, each `w` wide.
df::Sprite made(int w, int h, int frames, const std::function<std::string(int)>& cells) {
  df::Sprite s(frames);
  s.setWidth(w);
  s.setHeight(h);
  // Each string must hold w * h characters, row after row without separators.
  for (int i = 0; i < frames; i++) s.addFrame(df::Frame(w, h, cells(i)));
  return s;
}

df::Sprite solid(int w, int h, int frames, char c = '#') {
  return made(w, h, frames, [=](int) { return std::string(static_cast<size_t>(w * h), c); });
}

// Returns a reference into the set so the caller can change the sprite in place; it stays valid
// only until the vector grows or shrinks. An unknown label fails the test but still yields the
// first entry, which needs a set that is not empty.
MadeSprite& find(std::vector<MadeSprite>& set, const std::string& label) {
  for (MadeSprite& m : set) {
    if (m.label == label) return m;
  }
  ADD_FAILURE() << "no sprite " << label;
  return set.front();
}

// Label and text must stand in the same line, so the right complaint about another sprite does not
// count.
bool mentions(const std::vector<std::string>& problems, const std::string& label, const std::string& text) {
  for (const std::string& p : problems) {
    if (p.find(label) != std::string::npos && p.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  return all;
}

TEST(SpriteRulesTest, TheRealArtKeepsEveryRule) {
  const std::vector<MadeSprite> set = realSet();
  EXPECT_EQ(set.size(), 47u);
  const std::vector<std::string> problems = SpriteRules::check(set);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// One row of the table: a rule to break and how. The replacement is given the real sprite, and its
// result takes over that sprite's place under the same label.
struct Fault {
  const char* what;
  const char* label;  // the sprite replaced
  std::function<df::Sprite(const df::Sprite& real)> replacement;
  const char* expected;  // text of the problem line naming the label
};

// A laser frame of 40 x 1: the beam between `blank` blank columns at each end.
std::string beam(int blank, char left, char right) {
  std::string row(40, ' ');
  // With blank = 5 the beam fills columns 5 to 34. The end characters are written afterwards
  // because they replace the outermost beam cells.
  for (int x = blank; x < 40 - blank; x++) row[static_cast<size_t>(x)] = '=';
  row[static_cast<size_t>(blank)] = left;
  row[static_cast<size_t>(39 - blank)] = right;
  return row;
}

// An 80 x 24 picture, blank but for one mark at (x, y).
std::string pictureWithMark(int x, int y) {
  std::string cells(80 * 24, ' ');
  // Cells lie row by row, so (40, 5) is index 5 * 80 + 40 = 440.
  cells[static_cast<size_t>(y * 80 + x)] = '#';
  return cells;
}

// Sizes are picked to reach the rule meant: the 8 x 8 cat has a permitted height and width and
// differs only from its fellows. The floating cat is 63 = 7 * 9 filled cells followed by one blank
// row of 9.
const Fault FAULTS[] = {
    {"a cat 7 rows tall", "one_character_right_jumping", [](const df::Sprite&) { return solid(9, 7, 1); },
     "rows, must be 8"},
    {"cats of two sizes", "two_character_left_falling", [](const df::Sprite&) { return solid(8, 8, 1); },
     "every cat sprite must have one size"},
    {"a cat 10 wide", "one_character_left_firing", [](const df::Sprite&) { return solid(10, 8, 1); },
     "columns, must be 7 to 9"},
    {"a still runner", "one_character_right_running", [](const df::Sprite&) { return solid(9, 8, 1, 'o'); },
     "2 to 4 frames"},
    {"a floating cat", "two_character_right_wall",
     [](const df::Sprite&) { return made(9, 8, 1, [](int) { return std::string(63, 'o') + std::string(9, ' '); }); },
     "blank bottom row"},
    {"a stunned cat without stars", "one_character_right_standing_disabled",
     [](const df::Sprite&) { return solid(9, 8, 2, 'x'); }, "stun stars"},
    {"two poses alike", "one_character_right_stomping",
     [](const df::Sprite&) {
       std::vector<std::string> p;
       return df::Sprite(SpriteSet::build(ART, p)[0].sprite);  // one_character_right_standing
     },
     "looks the same as one_character_right_standing"},
    {"a short laser", "one_laser", [](const df::Sprite&) { return solid(30, 1, 8, ' '); }, "must be 38 to 42"},
    {"a laser with too few frames", "two_laser", [](const df::Sprite&) { return solid(40, 1, 3, ' '); },
     "6 to 10 frames"},
    {"a laser drawn over its owner", "one_laser",
     [](const df::Sprite&) { return made(40, 1, 8, [](int) { return beam(2, '=', '='); }); }, "draws over its owner"},
    {"a one-way laser", "two_laser",
     [](const df::Sprite&) { return made(40, 1, 8, [](int) { return beam(5, '=', '>'); }); }, "not mirror-symmetric"},
    {"a narrow platform", "terrain_simple", [](const df::Sprite&) { return solid(9, 2, 1); }, "must be 10 x 2"},
    {"a short wall", "terrain_wall", [](const df::Sprite&) { return solid(2, 13, 1); }, "must be 2 x 14"},
    {"a long death effect", "one_deatheffect", [](const df::Sprite&) { return solid(9, 8, 20); }, "must be 8 to 15"},
    {"a huge respawn marker", "two_respawn", [](const df::Sprite&) { return solid(20, 8, 12); },
     "not about the cat's size"},
    {"a slow return", "one_respawn", [](const df::Sprite&) { return solid(9, 8, 50); }, "more than 59"},
    {"a game-over picture of three frames", "one_gameover", [](const df::Sprite&) { return solid(80, 24, 3, ' '); },
     "with 4 frames"},
    {"a game-over picture over the winner", "two_gameover",
     [](const df::Sprite&) { return made(80, 24, 4, [](int) { return pictureWithMark(40, 5); }); },
     "covers the winning cat"},
    {"a title too big", "gamestart", [](const df::Sprite&) { return solid(81, 24, 4, ' '); }, "must fit 80 x 24"},
    {"a title without its keys", "gamestart", [](const df::Sprite&) { return solid(80, 24, 4, ' '); },
     "does not show the key F1"},
    {"a title without the computer's key", "gamestart",
     [](const df::Sprite&) {
       return made(80, 24, 4, [](int) {
         std::string cells(80 * 24, ' ');
         // The text is exactly 20 characters long, so the picture keeps its 80 * 24 cells. F1 and
         // F3 are present, which leaves F2 as the missing key.
         return cells.replace(0, 20, "F1  start   F3  quit");
       });
     },
     "does not show the key F2"},
};

class SpriteRulesFault : public ::testing::TestWithParam<Fault> {};

TEST_P(SpriteRulesFault, IsCaughtAndNamed) {
  const Fault& f = GetParam();
  std::vector<MadeSprite> set = realSet();
  MadeSprite& m = find(set, f.label);
  // Only the sprite changes; the label stays, so the rules still judge it as the sprite it
  // replaces.
  m.sprite = f.replacement(m.sprite);
  const std::vector<std::string> problems = SpriteRules::check(set);
  // Looks for the expected line among all of them, since one swap may break several rules at once.
  EXPECT_TRUE(mentions(problems, f.label, f.expected)) << f.what << ":\n" << joined(problems);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "a cat 7 rows tall"
// becomes a_cat_7_rows_tall. The names must also be unique, so no two rows may share a
// description. The cast is needed because isalnum is undefined for negative char values.
std::string faultName(const ::testing::TestParamInfo<Fault>& info) {
  std::string name;
  for (const char* c = info.param.what; *c != '\0'; c++) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachRule, SpriteRulesFault, ::testing::ValuesIn(FAULTS), faultName);

TEST(SpriteRulesTest, AMissingOrRepeatedSpriteIsCaught) {
  std::vector<MadeSprite> missing = realSet();
  missing.pop_back();
  EXPECT_TRUE(mentions(SpriteRules::check(missing), "46 sprites", "loads 47"));
  std::vector<MadeSprite> twice = realSet();
  // The set still has 47 entries, so a count alone would not notice the repeated label.
  twice[1].label = twice[0].label;
  EXPECT_TRUE(mentions(SpriteRules::check(twice), twice[0].label, "made twice"));
}

TEST(SpriteSetTest, BrokenArtIsReportedWithFileAndLine) {
  testsupport::TempDir dir;
  dir.copyFromSource("tools/spritegen/art", "art");
  // The row "abc" is three wide under a width of 2 and stands on the fifth line, hence the ":5"
  // expected below.
  dir.write("art/terrain_wall.txt", "frames 1\nwidth 2\nheight 1\nframe\nabc\nend\n");
  // This art is well formed; the trouble comes only when it is mirrored, because R has no mirror
  // image.
  dir.write("art/character_jumping.txt", "frames 1\nwidth 3\nheight 1\nframe\n(R)\nend\n");
  std::vector<std::string> problems;
  const std::vector<MadeSprite> set = SpriteSet::build("art", problems);
  EXPECT_TRUE(mentions(problems, "terrain_wall.txt:5", "width")) << joined(problems);
  EXPECT_TRUE(mentions(problems, "character_jumping.txt", "no mirror image: 'R'")) << joined(problems);
  // One jumping drawing serves both players and both facings, so its fault costs four sprites. The
  // others are still built, leaving 42.
  EXPECT_EQ(set.size(), 47u - 1 - 4);  // the wall and the four jumping cats are missing
}

}  // namespace
}  // namespace spritegen
