// Tests of the engine's plain value types: vectors, boxes, colour and key names,
// the cell grid and object lists with their snapshot iterators.
#include <gtest/gtest.h>

#include "df/Box.h"
#include "df/CellGrid.h"
#include "df/Color.h"
#include "df/Keyboard.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/Vector.h"

#include <vector>

namespace {

// Checks the arithmetic and the edge rules of the engine's small value types by calling them
// directly, without starting the engine. The tests share no state, so each can run alone or in any
// order. Name lookups are tested in both directions, code to name and back, and the box, grid and
// list tests concentrate on touching edges, positions out of range and changes made during a walk.
TEST(VectorTest, ArithmeticNormalizeAndScale) {
  df::Vector a(3.0f, 4.0f);
  EXPECT_FLOAT_EQ(5.0f, a.getMagnitude());
  EXPECT_EQ(df::Vector(4.0f, 6.0f), a + df::Vector(1.0f, 2.0f));
  EXPECT_EQ(df::Vector(2.0f, 2.0f), a - df::Vector(1.0f, 2.0f));
  a.normalize();
  // The vector (3, 4) has length 5, so normalizing gives 3/5 and 4/5. Neither is exact in binary,
  // hence the comparison with a tolerance.
  EXPECT_FLOAT_EQ(0.6f, a.getX());
  EXPECT_FLOAT_EQ(0.8f, a.getY());
  df::Vector zero;
  // A zero vector has no direction. It must stay as it is, since dividing by its length would give
  // NaN, which equals nothing.
  zero.normalize();
  EXPECT_EQ(df::Vector(0.0f, 0.0f), zero);
  df::Vector b(1.0f, -2.0f);
  b.scale(3.0f);
  EXPECT_EQ(df::Vector(3.0f, -6.0f), b);
  EXPECT_NE(b, df::Vector(3.0f, 6.0f));
}

// One box compared with the fixed box of the test. The within field says whether the fixed box
// lies inside other, not the reverse, so the row "inside" expects false and "around it" expects
// true.
struct BoxCase {
  const char* name;
  df::Box other;
  bool intersects;
  bool within;
};

TEST(BoxTest, IntersectsAndWithinCountTouchingEdges) {
  // Covers x from 0 to 4 and y from 0 to 2, edges included: a box starting at x = 4 still touches
  // it, one starting at 4.01 does not.
  const df::Box box(df::Vector(0.0f, 0.0f), 4.0f, 2.0f);
  const BoxCase cases[] = {
      {"same box", df::Box(df::Vector(0, 0), 4, 2), true, true},
      {"inside", df::Box(df::Vector(1, 0.5f), 1, 1), true, false},
      {"touching right edge", df::Box(df::Vector(4, 0), 1, 1), true, false},
      {"touching bottom edge", df::Box(df::Vector(0, 2), 1, 1), true, false},
      {"touching corner only", df::Box(df::Vector(4, 2), 1, 1), true, false},
      {"just past right edge", df::Box(df::Vector(4.01f, 0), 1, 1), false, false},
      {"just above", df::Box(df::Vector(0, -1.01f), 1, 1), false, false},
      {"around it", df::Box(df::Vector(-1, -1), 6, 4), true, true},
      {"overlapping left", df::Box(df::Vector(-1, 0), 2, 1), true, false},
  };
  for (const BoxCase& c : cases) {
    EXPECT_EQ(c.intersects, box.intersects(c.other)) << c.name;
    // Intersection has to give the same answer whichever box is asked.
    EXPECT_EQ(c.intersects, c.other.intersects(box)) << c.name << " (reversed)";
    EXPECT_EQ(c.within, box.within(c.other)) << c.name;
  }
  df::Box empty;
  EXPECT_EQ(df::Vector(0, 0), empty.getCorner());
  EXPECT_FLOAT_EQ(0.0f, empty.getHorizontal());
  EXPECT_FLOAT_EQ(0.0f, empty.getVertical());
}

TEST(ColorTest, NamesAndDigitsBothWays) {
  const char* names[] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};
  // The names are listed in the numeric order of the colours, so the index doubles as the colour
  // code and as the digit that stands for it.
  for (int code = 0; code < 8; ++code) {
    df::Color color = static_cast<df::Color>(code);
    EXPECT_EQ(color, df::colorFromName(names[code]));
    EXPECT_EQ(color, df::colorFromName(std::string(1, static_cast<char>('0' + code))));
    EXPECT_EQ(names[code], df::colorName(color));
  }
  // Only the exact lower-case names and the single digits 0 to 7 are accepted. "12" begins with a
  // valid digit but is refused as a whole.
  for (const char* bad : {"", "8", "-1", "Red", "WHITE", "purple", "12"}) {
    EXPECT_EQ(df::UNDEFINED_COLOR, df::colorFromName(bad)) << bad;
  }
  EXPECT_EQ("undefined", df::colorName(df::UNDEFINED_COLOR));
  EXPECT_EQ("undefined", df::colorName(static_cast<df::Color>(9)));
}

TEST(KeyboardTest, NamesFollowTheEnumerators) {
  // The samples include both ends of the letters, digits and function keys, where a name table
  // shifted by one place would show.
  struct {
    df::Keyboard::Key key;
    const char* name;
  } cases[] = {
      {df::Keyboard::A, "A"},          {df::Keyboard::Z, "Z"},
      {df::Keyboard::NUM0, "NUM0"},    {df::Keyboard::NUM9, "NUM9"},
      {df::Keyboard::F1, "F1"},        {df::Keyboard::F12, "F12"},
      {df::Keyboard::SPACE, "SPACE"},  {df::Keyboard::RETURN, "RETURN"},
      {df::Keyboard::LEFTSHIFT, "LEFTSHIFT"}, {df::Keyboard::SEMICOLON, "SEMICOLON"},
      {df::Keyboard::LEFTARROW, "LEFTARROW"}, {df::Keyboard::PAUSE, "PAUSE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.name, df::Keyboard::keyName(c.key));
    EXPECT_EQ(c.key, df::Keyboard::keyFromName(c.name));
  }
  // Every code has a distinct name that reads back to it.
  for (int code = 0; code < df::Keyboard::KEY_COUNT; ++code) {
    auto key = static_cast<df::Keyboard::Key>(code);
    // If two codes shared a name, the lookup could return only one of them and the other would
    // fail here.
    EXPECT_EQ(key, df::Keyboard::keyFromName(df::Keyboard::keyName(key))) << code;
  }
  EXPECT_EQ("UNDEFINED", df::Keyboard::keyName(df::Keyboard::UNDEFINED_KEY));
  // KEY_COUNT is one past the last real key, so it tests the upper bound of the name lookup.
  EXPECT_EQ("UNDEFINED", df::Keyboard::keyName(df::Keyboard::KEY_COUNT));
  EXPECT_EQ(df::Keyboard::UNDEFINED_KEY, df::Keyboard::keyFromName("a"));
  EXPECT_EQ(df::Keyboard::UNDEFINED_KEY, df::Keyboard::keyFromName("Semicolon"));
}

TEST(CellGridTest, SetGetClipAndText) {
  df::CellGrid grid(4, 2);
  EXPECT_EQ(4, grid.getWidth());
  EXPECT_EQ(2, grid.getHeight());
  grid.set(0, 0, df::Cell{'x', df::RED});
  grid.set(3, 1, df::Cell{'y', df::BLUE});
  grid.set(4, 0, df::Cell{'!', df::RED});   // ignored
  grid.set(-1, 1, df::Cell{'!', df::RED});  // ignored
  // Each row is written at full width and ends in a newline. The two writes outside the 4 by 2
  // grid left no trace.
  EXPECT_EQ("x   \n   y\n", grid.toText());
  EXPECT_EQ(df::RED, grid.get(0, 0).color);
  EXPECT_EQ(' ', grid.get(9, 9).ch);
  // Changing the copy must leave the original alone, and equality must look at colour, which
  // toText does not show.
  df::CellGrid copy = grid;
  EXPECT_EQ(copy, grid);
  copy.set(1, 1, df::Cell{' ', df::RED});  // same glyph, other colour
  EXPECT_NE(copy, grid);
  grid.clear();
  EXPECT_EQ("    \n    \n", grid.toText());
  EXPECT_EQ(df::WHITE, grid.get(0, 0).color);
}

// Clearing copies blank rows over the grid in doubling steps: every size, odd ones too, ends
// with every cell blank and white.
TEST(CellGridTest, ClearBlanksEveryCellOfAnySize) {
  const int sizes[][2] = {{1, 1}, {4, 2}, {7, 5}, {3, 9}, {80, 24}, {13, 1}, {1, 13}};
  for (const auto& size : sizes) {
    df::CellGrid grid(size[0], size[1]);
    for (int y = 0; y < size[1]; ++y) {
      // The filler differs from a blank cell in both glyph and colour, so a cell that clear missed
      // cannot pass for a blank one.
      for (int x = 0; x < size[0]; ++x) grid.set(x, y, df::Cell{'#', df::RED});
    }
    grid.clear();
    for (int y = 0; y < size[1]; ++y) {
      for (int x = 0; x < size[0]; ++x) {
        ASSERT_EQ(df::Cell{}, grid.get(x, y)) << size[0] << "x" << size[1] << " at " << x << "," << y;
      }
    }
  }
}

TEST(ObjectListTest, IteratorWalksASnapshot) {
  // The list only stores pointers, so stand-ins need no engine.
  int a = 0, b = 0, c = 0;
  // These pointers may be stored and compared but never dereferenced, as they point at ints.
  auto* pa = reinterpret_cast<df::Object*>(&a);
  auto* pb = reinterpret_cast<df::Object*>(&b);
  auto* pc = reinterpret_cast<df::Object*>(&c);
  df::ObjectList list;
  EXPECT_TRUE(list.isEmpty());
  list.insert(pa);
  list.insert(pb);
  // The iterator is made before pc goes in and pa comes out, so it still walks pa and pb.
  df::ObjectListIterator it(&list);
  list.insert(pc);
  EXPECT_EQ(0, list.remove(pa));
  EXPECT_EQ(-1, list.remove(pa));
  std::vector<df::Object*> walked;
  for (it.first(); !it.isDone(); it.next()) walked.push_back(it.currentObject());
  EXPECT_EQ((std::vector<df::Object*>{pa, pb}), walked);
  EXPECT_EQ(nullptr, it.currentObject());
  EXPECT_EQ(2, list.getCount());
  // Removal closes the gap: pb moves to index 0 and pc to 1, which leaves index 2 past the end.
  EXPECT_EQ(pb, list.at(0));
  EXPECT_EQ(nullptr, list.at(2));
  EXPECT_TRUE(list.contains(pc));
  EXPECT_FALSE(list.contains(pa));
}

}  // namespace
