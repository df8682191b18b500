// Reading a recording: every header line and mark, the keys in order, malformed lines refused
// by line and reason, unknown comment lines passed over, and the reasons a replay is refused.
#include <gtest/gtest.h>

#include <string>

#include "replay/Recording.h"

namespace {

const std::string MARK = "# pounce key recording\n";

TEST(RecordingTest, ReadsTheHeaderMarksAndKeys) {
  const std::string text = MARK +
                           "# seed 4000000000\n# version 1.2.3\n# data 00ff00ff00ff00ff\n# grid 100x30\n"
                           "# keys_one Z S A E F LEFTSHIFT Q D\n# cpu_seat 2 hard\n# cpu_level easy\n"
                           "# a comment the game does not know\n1 press F1\n2 release F1\n"
                           "# at 909 demo\n909 press W\n# at 1200 demo-end\n1200 release W\n"
                           "# at 1300 set keys_two UPARROW DOWNARROW COMMA PERIOD RIGHTSHIFT SLASH LEFTARROW RIGHTARROW\n"
                           "# end 1500\n";
  Recording r;
  std::string error;
  ASSERT_TRUE(Recording::parse(text, "rec", r, error)) << error;
  EXPECT_TRUE(r.has_seed);
  // 4000000000 is above 2147483647, so a seed kept in a signed 32-bit number would not pass here.
  EXPECT_EQ(r.seed, 4000000000u);
  EXPECT_EQ(r.version, "1.2.3");
  EXPECT_EQ(r.data, "00ff00ff00ff00ff");
  EXPECT_EQ(r.grid_columns, 100);
  EXPECT_EQ(r.grid_rows, 30);
  ASSERT_EQ(r.keys_one.size(), 8u);
  EXPECT_EQ(r.keys_one[0], df::Keyboard::Z);
  EXPECT_TRUE(r.keys_two.empty());
  // Seats are indexed by their number in the file: "cpu_seat 2 hard" fills seats[2] and leaves
  // seats[1] without a computer.
  EXPECT_FALSE(r.seats[1].computer);
  EXPECT_TRUE(r.seats[2].computer);
  EXPECT_EQ(r.seats[2].level, CpuLevel::HARD);
  // The general level is kept apart from a seat's own: easy here, while seat 2 stays hard.
  EXPECT_TRUE(r.has_cpu_level);
  EXPECT_EQ(r.cpu_level, CpuLevel::EASY);
  // Only press and release lines count as keys (frames 1, 2, 909 and 1200); the "# at" lines go to
  // marks.
  ASSERT_EQ(r.keys.size(), 4u);
  EXPECT_EQ(r.keys[2].frame, 909);
  EXPECT_EQ(r.keys[2].key, df::Keyboard::W);
  EXPECT_EQ(r.keys[3].action, df::KEY_RELEASED);
  ASSERT_EQ(r.marks.size(), 3u);
  EXPECT_EQ(r.marks[1].frame, 1200);
  EXPECT_EQ(r.marks[1].what, "demo-end");
  EXPECT_EQ(r.marks[2].what, "set");
  // After "set", the first word is the setting and the rest of the line, spaces included, its
  // value.
  EXPECT_EQ(r.marks[2].setting, "keys_two");
  EXPECT_EQ(r.marks[2].value, "UPARROW DOWNARROW COMMA PERIOD RIGHTSHIFT SLASH LEFTARROW RIGHTARROW");
  // The end line decides, past the last key at 1200 and the last mark at 1300.
  EXPECT_EQ(r.lastFrame(), 1500);
}

TEST(RecordingTest, AnOlderRecordingHasOnlyItsSeedAndEndsAfterItsLastKey) {
  Recording r;
  std::string error;
  ASSERT_TRUE(Recording::parse(MARK + "# seed 12\n1 press F1\n2 release F1\n40 press D\n", "old", r, error)) << error;
  EXPECT_EQ(r.seed, 12u);
  EXPECT_TRUE(r.version.empty());
  EXPECT_EQ(r.grid_columns, 0);
  EXPECT_FALSE(r.has_cpu_level);
  // With no end line it is one frame after the last key: 40 + 1.
  EXPECT_EQ(r.lastFrame(), 41);
  // Neither version nor data was recorded, so there is nothing to compare and any game may replay
  // it.
  EXPECT_EQ(r.refusal("9.9.9", "0123456789abcdef"), "");
}

TEST(RecordingTest, MalformedLinesAreRefusedByLineAndReason) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"1 press F1\n", "rec: not a key recording of the game's"},
      {"", "rec: the file is empty"},
      {MARK + "# seed many\n", "rec:2: the seed line must be"},
      {MARK + "# grid 80by24\n", "rec:2: the grid line must be"},
      {MARK + "# grid 0x24\n", "rec:2: the grid line must be"},
      {MARK + "# keys_one W S Q\n", "rec:2: 'keys_one' must name eight known keys"},
      {MARK + "# cpu_seat 3 hard\n", "rec:2: the computer's seat must be"},
      {MARK + "# cpu_level brilliant\n", "rec:2: the computer's level must be"},
      {MARK + "# end soon\n", "rec:2: the end line must be"},
      {MARK + "# at 5 dance\n", "rec:2: a mark must be"},
      {MARK + "# at 5 set frame_time 10\n", "rec:2: a mark must be"},  // not one that changes play
      {MARK + "# at 5 set cpu_level\n", "rec:2: a mark must be"},
      {MARK + "# at 5 set cpu_level brilliant\n", "rec:2: the mark's setting is refused"},
      {MARK + "# seed 1\n0 press A\n", "rec:3: expected 'FRAME press KEY'"},
      {MARK + "# seed 1\n4 push A\n", "rec:3: expected 'FRAME press KEY'"},
      {MARK + "# seed 1\n4 press NOKEY\n", "rec:3: expected 'FRAME press KEY'"},
      {MARK + "# seed 1\n4 press A extra\n", "rec:3: expected 'FRAME press KEY'"},
      {MARK + "# seed 1\n9 press A\n8 release A\n", "rec:4: frame 8 comes after frame 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Recording r;
    std::string error;
    EXPECT_FALSE(Recording::parse(c.text, "rec", r, error));
    // rfind from position 0 can match only at the start, so each case gives just the beginning of
    // its message.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(RecordingTest, AnotherVersionOrOtherDataIsRefusedWithThatReason) {
  Recording r;
  std::string error;
  ASSERT_TRUE(Recording::parse(MARK + "# seed 1\n# version 1.0.0\n# data aaaaaaaaaaaaaaaa\n", "rec", r, error));
  EXPECT_EQ(r.refusal("1.0.0", "aaaaaaaaaaaaaaaa"), "");
  EXPECT_NE(r.refusal("1.1.0", "aaaaaaaaaaaaaaaa").find("recorded by pounce 1.0.0, and this is pounce 1.1.0"),
            std::string::npos);
  // The version agrees here, so only the data can be the reason.
  EXPECT_NE(r.refusal("1.0.0", "bbbbbbbbbbbbbbbb").find("recorded with other game data"), std::string::npos);
  // Padded with zeros to 16 digits, the width of a data line's digest.
  EXPECT_EQ(digestText(0xabcULL), "0000000000000abc");
}

}  // namespace
