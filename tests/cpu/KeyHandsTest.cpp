// The computer's fingers: direction keys held while wanted, a move key pressed once and let go
// in the next frame, never pressed while down nor released while up, and all let go at the end.
#include "cpu/KeyHands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const std::vector<KeyPress>& inputs) {
  std::string out;
  for (const KeyPress& input : inputs) {
    if (!out.empty()) out += ' ';
    out += (input.action == df::KEY_PRESSED ? "+" : "-") + df::Keyboard::keyName(input.key);
  }
  return out;
}

KeyIntent wants(const std::string& keys) {
  KeyIntent in;
  for (char c : keys) {
    if (c == '<') in.left = true;
    if (c == '>') in.right = true;
    if (c == 'j') in.jump = true;
    if (c == 's') in.stomp = true;
    if (c == 'q') in.dash_left = true;
    if (c == 'e') in.dash_right = true;
    if (c == 'f') in.charge = true;
  }
  return in;
}

TEST(KeyHands, FrameByFrameEventsForEachPlayersKeys) {
  struct Frame {
    const char* wanted;
    const char* one;  // events for player one
    const char* two;  // the same wishes for player two
  };
  const std::vector<Frame> frames = {
      {">j", "+D +W", "+L +I"},
      {">j", "-W", "-I"},            // a move key goes up after its frame and is not pressed again at once
      {">j", "+W", "+I"},
      {"<", "-D -W +A", "-L -I +J"},  // a direction change lets go of the old key first
      {"<", "", ""},                 // held: nothing new
      {"qef", "-A +Q +E +F", "-J +U +O +H"},
      {"", "-Q -E -F", "-U -O -H"},
      {"s", "+S", "+K"},
      {"", "-S", "-K"},
      {"", "", ""},
  };
  KeyHands one(1);
  KeyHands two(2);
  for (size_t i = 0; i < frames.size(); ++i) {
    std::vector<KeyPress> out_one, out_two;
    one.apply(wants(frames[i].wanted), out_one);
    two.apply(wants(frames[i].wanted), out_two);
    EXPECT_EQ(text(out_one), frames[i].one) << "frame " << i;
    EXPECT_EQ(text(out_two), frames[i].two) << "frame " << i;
  }
}

TEST(KeyHands, TellsWhichMovesWentDownAndLetsGoOfEverything) {
  KeyHands hands(2);
  std::vector<KeyPress> out;
  KeyHands::Pressed pressed = hands.apply(wants(">jf"), out);
  EXPECT_TRUE(pressed.right && pressed.jump && pressed.charge);
  EXPECT_FALSE(pressed.left || pressed.stomp || pressed.dash_left || pressed.dash_right);
  pressed = hands.apply(wants(">jf"), out);
  EXPECT_FALSE(pressed.right || pressed.jump || pressed.charge) << "nothing went down again";
  EXPECT_TRUE(hands.isDown(df::Keyboard::L));
  EXPECT_FALSE(hands.isDown(df::Keyboard::I));

  out.clear();
  hands.apply(wants(">s"), out);
  out.clear();
  hands.releaseAll(out);
  EXPECT_EQ(text(out), "-L -K");
  out.clear();
  hands.releaseAll(out);
  EXPECT_TRUE(out.empty()) << "no release of a key that is up";
}

}  // namespace
