// Tests of the sprite file reader and writer: good files, a table of malformed ones (each with
// its line and message), the write/parse round trip, and damaged files that must never half-load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "df/Frame.h"
#include "df/Sprite.h"
#include "df/SpriteFile.h"

namespace {

// Checks the sprite text format from both ends: parse() turns text into a sprite, or gives null
// and a message, and write() turns a sprite into text that parse() must accept. Apart from the
// load() test, the text stays in memory and the file name serves only to begin the messages. Good
// and bad inputs sit in tables whose loops compare size, colour and cells, or the exact message.
// The cat below serves the plain read, the damage test and load(); its first and third rows are
// one column short of the width 7.
const char* const CAT =
    "# A cat that blinks.\n"
    "frames 2\n"
    "width 7\n"
    "height 3\n"
    "color cyan\n"
    "frame\n"
    " /\\_/\\\n"
    "( o.o )\n"
    " > ^ <\n"
    "frame\n"
    " /\\_/\\\n"
    "( -.- )\n"
    " > ^ <\n"
    "end\n";

// A frame's string joins its rows without breaks, so 'abcd' may be 2 by 2 or 4 by 1. Callers
// therefore compare width and height as well.
std::vector<std::string> frameStrings(const df::Sprite& sprite) {
  std::vector<std::string> out;
  for (int i = 0; i < sprite.getFrameCount(); ++i) out.push_back(sprite.getFrame(i).getString());
  return out;
}

TEST(SpriteFileTest, ReadsTheExampleCat) {
  std::string error;
  std::unique_ptr<df::Sprite> cat = df::SpriteFile::parse(CAT, "cat-spr.txt", error);
  ASSERT_TRUE(cat) << error;
  EXPECT_EQ("", error);
  EXPECT_EQ(7, cat->getWidth());
  EXPECT_EQ(3, cat->getHeight());
  EXPECT_EQ(df::CYAN, cat->getColor());
  // The text has no field for a label, so parse() leaves it empty.
  EXPECT_EQ("", cat->getLabel());
  ASSERT_EQ(2, cat->getFrameCount());
  // Short rows are padded on the right to the full width.
  EXPECT_EQ(" /\\_/\\ ( o.o ) > ^ < ", cat->getFrame(0).getString());
  EXPECT_EQ(" /\\_/\\ ( -.- ) > ^ < ", cat->getFrame(1).getString());
  // Column first, then row, both from 0: column 2 of row 1 is the open eye in '( o.o )' and the
  // closed one in the second frame.
  EXPECT_EQ('o', cat->getFrame(0).getCell(2, 1));
  EXPECT_EQ('-', cat->getFrame(1).getCell(2, 1));
  EXPECT_EQ(7, cat->getFrame(1).getWidth());
  EXPECT_EQ(3, cat->getFrame(1).getHeight());
}

TEST(SpriteFileTest, ReadsGoodVariants) {
  struct Case {
    const char* name;
    std::string text;
    int width, height;
    df::Color color;
    // The cells of each frame, row after row, padded to the width. After a 'frame' line, as many
    // lines as the height are rows whatever they hold: at width 5, 'frame', '# no', an empty line
    // and 'end' become 20 cells, and only the next 'end' is a marker.
    std::vector<std::string> frames;
  };
  // The table also fixes what is optional: the colour may be left out or given as a number, and
  // the newline after the last 'end' may be missing.
  const std::vector<Case> cases = {
      {"fields in any order, comments and blanks in the header", "# c\n\nheight 1\n  # c2\ncolor 2\nwidth 2\n"
       "frames 1\n\nframe\nab\nend\n", 2, 1, df::GREEN, {"ab"}},
      {"colour left out is white", "frames 1\nwidth 1\nheight 1\nframe\nx\nend\n", 1, 1, df::WHITE, {"x"}},
      {"blanks around fields and values", "  frames\t 1 \nwidth   3\nheight 1\ncolor  red  \nframe\nabc\nend", 3, 1,
       df::RED, {"abc"}},
      {"rows that look like markers, comments or blanks are rows", "frames 1\nwidth 5\nheight 4\nframe\nframe\n# no\n\n"
       "end\nend\n", 5, 4, df::WHITE, {"frame# no      end  "}},
      {"rows may start with blanks and be all blanks",
       "frames 2\nwidth 3\nheight 2\nframe\n  a\n   \nframe\n\n b\nend\n", 3, 2, df::WHITE, {"  a   ", "    b "}},
      {"Windows line ends", "frames 1\r\nwidth 2\r\nheight 2\r\nframe\r\n##\r\n #\r\nend\r\n", 2, 2, df::WHITE,
       {"## #"}},
      {"blank lines between frames and after end", "frames 2\nwidth 1\nheight 1\nframe\na\n\n\nframe\nb\n\nend\n\n  \n",
       1, 1, df::WHITE, {"a", "b"}},
      {"markers with blanks around", "frames 1\nwidth 1\nheight 1\n frame \n*\n end \n", 1, 1, df::WHITE, {"*"}},
      {"every printable character", "frames 1\nwidth 95\nheight 1\nframe\n" + [] {
         // Codes 32 to 126 are 95 characters, which matches the width given above.
         std::string row;
         for (char c = 32; c < 127; ++c) row += c;
         return row;
       }() + "\nend\n", 95, 1, df::WHITE, {[] {
         std::string row;
         for (char c = 32; c < 127; ++c) row += c;
         return row;
       }()}},
      {"largest size", "frames 1\nwidth 256\nheight 1\nframe\n" + std::string(256, 'w') + "\nend\n", 256, 1, df::WHITE,
       {std::string(256, 'w')}},
  };
  for (const Case& c : cases) {
    std::string error;
    std::unique_ptr<df::Sprite> sprite = df::SpriteFile::parse(c.text, "good-spr.txt", error);
    ASSERT_TRUE(sprite) << c.name << ": " << error;
    EXPECT_EQ(c.width, sprite->getWidth()) << c.name;
    EXPECT_EQ(c.height, sprite->getHeight()) << c.name;
    EXPECT_EQ(c.color, sprite->getColor()) << c.name;
    EXPECT_EQ(c.frames, frameStrings(*sprite)) << c.name;
  }
}

TEST(SpriteFileTest, AcceptsTheMostFrames) {
  std::string text = "frames 256\nwidth 1\nheight 1\n";
  // Gives the frames one visible character each, from '!' to 'z', repeating after 90. Frame 255
  // gets '!' + 75, which is 'l'.
  for (int i = 0; i < 256; ++i) text += "frame\n" + std::string(1, static_cast<char>('!' + i % 90)) + "\n";
  text += "end\n";
  std::string error;
  std::unique_ptr<df::Sprite> sprite = df::SpriteFile::parse(text, "many-spr.txt", error);
  ASSERT_TRUE(sprite) << error;
  ASSERT_EQ(256, sprite->getFrameCount());
  EXPECT_EQ(std::string(1, static_cast<char>('!' + 255 % 90)), sprite->getFrame(255).getString());
}

TEST(SpriteFileTest, RefusesMalformedFilesNamingLineAndFault) {
  struct Case {
    std::string text;
    // Counted from 1. Text that ends too soon names its last line, and an empty file has 0.
    int line;
    std::string message;
  };
  const std::string head = "frames 2\nwidth 3\nheight 2\n";  // lines 1 to 3
  // A width of twenty nines does not fit in 64 bits, yet must be reported as out of range with its
  // digits intact. A value is the whole rest of the line, so '1 2' is one bad number. Unknown
  // names are cut to 40 characters and show '?' for a zero byte; that text is built with its
  // length, 9, or it would end after 'fr'.
  const std::vector<Case> cases = {
      {"", 0, "the file is empty"},
      {"# only a comment\n\n", 2, "missing field 'frames' before the first frame"},
      {"frames 1\nwidth 3\nheight 1\ncolr red\nframe\nabc\nend\n", 4, "unknown field 'colr'"},
      {"frames 1\nwidth 3\nwidth 4\n", 3, "field 'width' given twice (first on line 2)"},
      {"frames 1\nheight 1\nframe\nabc\nend\n", 3, "missing field 'width' before the first frame"},
      {"frames 1\nwidth 3\nheight 1\n", 3, "the file ends before the first 'frame' line"},
      {"frames\n", 1, "field 'frames' has no value"},
      {"frames two\n", 1, "field 'frames' needs a number, not 'two'"},
      {"frames -1\n", 1, "field 'frames' needs a number, not '-1'"},
      {"frames 1 2\n", 1, "field 'frames' needs a number, not '1 2'"},
      {"frames 0\n", 1, "field 'frames' must be from 1 to 256, not 0"},
      {"frames 257\n", 1, "field 'frames' must be from 1 to 256, not 257"},
      {"frames 1\nwidth 99999999999999999999\n", 2, "field 'width' must be from 1 to 256, not 99999999999999999999"},
      {"frames 1\nwidth 1\nheight 300\n", 3, "field 'height' must be from 1 to 256, not 300"},
      {"frames 1\ncolor purple\n", 2,
       "unknown color 'purple' (black, red, green, yellow, blue, magenta, cyan, white or 0 to 7)"},
      {"frames 1\ncolor 8\n", 2,
       "unknown color '8' (black, red, green, yellow, blue, magenta, cyan, white or 0 to 7)"},
      {"end\n", 1, "'end' before any frame"},
      {head + "frame\na\tb\n", 5, "row 1 of frame 1 has a tab in column 2; use blanks"},
      {head + "frame\nabc\nab\x01\n", 6, "row 2 of frame 1 has a character that is not printable ASCII (byte 0x01) in "
       "column 3"},
      {head + "frame\n\xc3\xa9\n", 5, "row 1 of frame 1 has a character that is not printable ASCII (byte 0xc3) in "
       "column 1"},
      {head + "frame\nabc\nabc\nframe\nabcd\n", 8, "row 1 of frame 2 is 4 columns wide, more than the width 3"},
      {head + "frame\nabc\n", 5, "the file ends in frame 1 after 1 of 2 rows"},
      {head + "frame\nabc\nabc\nend\n", 7, "'end' after 1 frame, but 'frames' says 2"},
      {head + "frame\nabc\nabc\n", 6, "the file ends after 1 frame, but 'frames' says 2"},
      {head + "frame\nabc\nabc\nfram\n", 7, "expected 'frame' to start frame 2, found 'fram'"},
      {head + "frame\nabc\nabc\nframe\nabc\nabc\nframe\n", 10, "more frames than 'frames' says (2)"},
      {head + "frame\nabc\nabc\nframe\nabc\nabc\n", 9, "missing 'end' after the last frame"},
      {head + "frame\nabc\nabc\nframe\nabc\nabc\nthe end\n", 10, "expected 'end' after frame 2, found 'the end'"},
      {head + "frame\nabc\nabc\nframe\nabc\nabc\nend\n\nmore\n", 12, "text after 'end'"},
      {std::string(5000, 'z') + " 1\n", 1, "unknown field '" + std::string(40, 'z') + "...'"},
      {std::string("fr\0mes 1\n", 9), 1, "unknown field 'fr?mes'"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::unique_ptr<df::Sprite> sprite = df::SpriteFile::parse(c.text, "bad-spr.txt", error);
    EXPECT_FALSE(sprite) << c.message;
    EXPECT_EQ("bad-spr.txt:" + std::to_string(c.line) + ": " + c.message, error);
  }
}

TEST(SpriteFileTest, WriteGivesTheFormatAndParseGivesTheSpriteBack) {
  df::Sprite sprite(3);
  sprite.setLabel("not written");
  sprite.setWidth(4);
  sprite.setHeight(2);
  sprite.setColor(df::MAGENTA);
  // The cells are split every 4 characters into 'ab  ' and 'cd  ', and the blanks at the end of a
  // row are written out.
  sprite.addFrame(df::Frame(4, 2, "ab  cd  "));
  sprite.addFrame(df::Frame(4, 2, "frameend"));
  sprite.addFrame(df::Frame(4, 2, " #  ~|\\ "));
  const std::string text = df::SpriteFile::write(sprite);
  EXPECT_EQ(
      "frames 3\nwidth 4\nheight 2\ncolor magenta\n"
      "frame\nab  \ncd  \nframe\nfram\neend\nframe\n #  \n~|\\ \nend\n",
      text);

  std::string error;
  std::unique_ptr<df::Sprite> back = df::SpriteFile::parse(text, "written", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(sprite.getWidth(), back->getWidth());
  EXPECT_EQ(sprite.getHeight(), back->getHeight());
  EXPECT_EQ(sprite.getColor(), back->getColor());
  EXPECT_EQ(frameStrings(sprite), frameStrings(*back));
  // Writing the copy gives the same text again. The label is not compared, as the text does not
  // carry it.
  EXPECT_EQ(text, df::SpriteFile::write(*back));
}

TEST(SpriteFileTest, RoundTripsEveryColourAndShape) {
  for (int color = df::BLACK; color <= df::WHITE; ++color) {
    // From colour 0 to 7 the shape goes from 1 by 22 with one frame to 36 by 1 with eight, within
    // the limit of 256.
    const int width = 1 + color * 5;
    const int height = 1 + (7 - color) * 3;
    const int frames = 1 + color;
    df::Sprite sprite(frames);
    sprite.setWidth(width);
    sprite.setHeight(height);
    sprite.setColor(static_cast<df::Color>(color));
    for (int f = 0; f < frames; ++f) {
      std::string cells;
      // The remainder keeps the codes within 32 to 126, which a row may hold. As 7 and 95 share no
      // factor, 95 neighbouring cells all differ, and the 13 shifts each frame: frame 0 begins
      // with a blank, frame 1 with '-'.
      for (int i = 0; i < width * height; ++i) cells += static_cast<char>(32 + (i * 7 + f * 13) % 95);
      sprite.addFrame(df::Frame(width, height, cells));
    }
    std::string error;
    std::unique_ptr<df::Sprite> back = df::SpriteFile::parse(df::SpriteFile::write(sprite), "round", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(width, back->getWidth());
    EXPECT_EQ(height, back->getHeight());
    EXPECT_EQ(color, back->getColor());
    EXPECT_EQ(frameStrings(sprite), frameStrings(*back));
  }
}

// Every cut and every single damaged byte of a good file either loads a whole, consistent sprite
// or is refused with a message naming the file; nothing in between.
TEST(SpriteFileTest, DamagedFilesNeverHalfLoad) {
  const std::string good = CAT;
  // Only the cut that drops the final newline still holds the whole file.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    std::string error;
    const bool loaded = df::SpriteFile::parse(good.substr(0, cut), "cut-spr.txt", error) != nullptr;
    // cut counts the bytes kept, so 0 is an empty text and the largest, good.size() - 1, loses
    // just the newline after 'end'.
    EXPECT_EQ(cut + 1 == good.size(), loaded) << "cut at " << cut << ": " << error;
  }
  std::vector<std::string> damaged;
  // Each of these is put in place of each byte in turn. Where a line break replaces a line break
  // the copy is undamaged, so loading has to be allowed too.
  const char replacements[] = {'\0', '\t', 'x', '\n', '9', '\xff'};
  for (size_t i = 0; i < good.size(); ++i) {
    for (char r : replacements) {
      std::string copy = good;
      copy[i] = r;
      damaged.push_back(copy);
    }
  }
  for (const std::string& text : damaged) {
    std::string error;
    std::unique_ptr<df::Sprite> sprite = df::SpriteFile::parse(text, "cut-spr.txt", error);
    // The place decides: an 'x' in the cat's face is just another cell, while a tab there is
    // refused.
    if (!sprite) {
      EXPECT_EQ(0u, error.find("cut-spr.txt:")) << error;
      continue;
    }
    EXPECT_EQ("", error);
    ASSERT_GE(sprite->getFrameCount(), 1);
    for (int f = 0; f < sprite->getFrameCount(); ++f) {
      const df::Frame frame = sprite->getFrame(f);
      // Measured against the sprite's own size, since damage can change it: 'width 9' loads, with
      // the rows padded to 9.
      EXPECT_EQ(sprite->getWidth(), frame.getWidth());
      EXPECT_EQ(sprite->getHeight(), frame.getHeight());
      EXPECT_EQ(static_cast<size_t>(sprite->getWidth() * sprite->getHeight()), frame.getString().size());
    }
  }
}

TEST(SpriteFileTest, LoadReadsFilesAndNamesTheUnreadable) {
  testsupport::TempDir dir;
  dir.write("sprites/cat-spr.txt", CAT);
  std::string error;
  std::unique_ptr<df::Sprite> cat = df::SpriteFile::load("sprites/cat-spr.txt", error);
  ASSERT_TRUE(cat) << error;
  EXPECT_EQ(2, cat->getFrameCount());

  // error is used again by the calls that follow, and each failure must replace the message before
  // it.
  EXPECT_FALSE(df::SpriteFile::load("sprites/none-spr.txt", error));
  EXPECT_EQ("sprites/none-spr.txt: cannot open: No such file or directory", error);
  EXPECT_FALSE(df::SpriteFile::load("sprites", error));
  EXPECT_EQ("sprites: not read: is a directory, not a file", error);

  dir.write("sprites/bad-spr.txt", "frames 1\nwidth 1\nheight 1\nframe\nxx\nend\n");
  EXPECT_FALSE(df::SpriteFile::load("sprites/bad-spr.txt", error));
  EXPECT_EQ("sprites/bad-spr.txt:5: row 1 of frame 1 is 2 columns wide, more than the width 1", error);
}

TEST(SpriteTest, FramesAreBoundedAndOutOfRangeReadsAreEmpty) {
  // The number is how many frames fit: the third is refused with -1 and the first two stay.
  df::Sprite sprite(2);
  EXPECT_EQ(df::WHITE, sprite.getColor());
  EXPECT_EQ(0, sprite.addFrame(df::Frame(1, 1, "a")));
  EXPECT_EQ(0, sprite.addFrame(df::Frame(1, 1, "b")));
  EXPECT_EQ(-1, sprite.addFrame(df::Frame(1, 1, "c")));
  EXPECT_EQ(2, sprite.getFrameCount());
  EXPECT_EQ("b", sprite.getFrame(1).getString());
  // An index past the end or below 0 gives a frame of no size.
  EXPECT_EQ(0, sprite.getFrame(2).getWidth());
  EXPECT_EQ(0, sprite.getFrame(-1).getHeight());

  const df::Frame frame(2, 2, "abcd");
  EXPECT_EQ('c', frame.getCell(0, 1));
  // Column 2 is outside the width and reads as a blank. By position in the string alone, 0 * 2 + 2
  // would give 'c', so the column has to be checked by itself.
  EXPECT_EQ(' ', frame.getCell(2, 0));
  EXPECT_EQ(' ', frame.getCell(0, -1));
  EXPECT_EQ(' ', df::Frame(3, 3, "ab").getCell(2, 2));  // a short string reads as blanks
}

}  // namespace
