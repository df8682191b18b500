// A player's keys as buttons: either key set drives the same buttons, taps within a frame are
// kept, and both players' buttons merge into one keyboard's presses and releases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/PlayerInput.h"

namespace {

using df::Keyboard::Key;

// A '+' makes a press and any other character a release. The list's order is kept, so {+J, -J} is
// a tap inside one frame.
std::vector<df::KeyInput> events(std::initializer_list<std::pair<char, Key>> list) {
  std::vector<df::KeyInput> out;
  for (const auto& e : list) out.push_back({e.second, e.first == '+' ? df::KEY_PRESSED : df::KEY_RELEASED});
  return out;
}

// Writes one "+name " or "-name " per event, trailing space included, so comparing the text checks
// the order of the events as well as the keys.
std::string text(const std::vector<df::KeyInput>& keys) {
  std::string out;
  for (const df::KeyInput& k : keys) {
    out += (k.action == df::KEY_PRESSED ? "+" : "-") + df::Keyboard::keyName(k.key) + " ";
  }
  return out;
}

// The BUTTON_ constants are bit positions; these are the masks as they appear in held and taps.
const std::uint16_t JUMP = 1u << BUTTON_JUMP;
const std::uint16_t LEFT = 1u << BUTTON_LEFT;
const std::uint16_t FIRE = 1u << BUTTON_FIRE;
const std::uint16_t START = 1u << BUTTON_START;

TEST(LocalKeys, EitherKeySetDrivesTheSameButtons) {
  struct Case {
    const char* name;
    std::vector<df::KeyInput> frame;
    PlayerInput expected;
  };
  // Each case follows the one before it on the same keyboard.
  const std::vector<Case> cases = {
      {"W pressed", events({{'+', df::Keyboard::W}}), {JUMP, 0}},
      {"I pressed too: still one jump button", events({{'+', df::Keyboard::I}}), {JUMP, 0}},
      {"W let go, I still down", events({{'-', df::Keyboard::W}}), {JUMP, 0}},
      {"I let go", events({{'-', df::Keyboard::I}}), {0, 0}},
      {"J tapped within the frame", events({{'+', df::Keyboard::J}, {'-', df::Keyboard::J}}), {0, LEFT}},
      {"Semicolon and Left Shift are fire", events({{'+', df::Keyboard::SEMICOLON}, {'+', df::Keyboard::LEFTSHIFT}}),
       {FIRE, 0}},
      {"fire let go and pressed again", events({{'-', df::Keyboard::SEMICOLON}, {'-', df::Keyboard::LEFTSHIFT},
                                               {'+', df::Keyboard::H}}),
       {FIRE, FIRE}},
      {"keys of no button are left out", events({{'+', df::Keyboard::Z}, {'+', df::Keyboard::F4}}), {FIRE, 0}},
      {"F1 pressed, pressed, let go, pressed", events({{'+', df::Keyboard::F1}, {'-', df::Keyboard::F1},
                                                        {'+', df::Keyboard::F1}}),
       {FIRE | START, 0}},
  };
  LocalKeys keys;
  for (const Case& c : cases) {
    // A tap is reported when a button changed within the frame but ended as it began. J down and
    // up leaves held without LEFT and sets its tap; fire released and pressed again stays held
    // with a tap. F1 down, up, down ends changed, so it counts as a plain press with no tap.
    PlayerInput got = keys.sample(c.frame);
    EXPECT_EQ(got.held, c.expected.held) << c.name;
    EXPECT_EQ(got.taps, c.expected.taps) << c.name;
  }
}

TEST(LocalKeys, RemappedSetsReplaceThatPlayersDefaultsOnly) {
  namespace K = df::Keyboard;
  // Player one on the arrow-key side: jump Up, stomp Down, dashes N and M, charge SPACE and B,
  // left Left, right Right. Player two keeps its defaults (an empty list).
  LocalKeys keys({K::UPARROW, K::DOWNARROW, K::N, K::M, K::SPACE, K::B, K::LEFTARROW, K::RIGHTARROW}, {});
  struct Case {
    df::Keyboard::Key key;
    std::uint16_t held;
  };
  const Case cases[] = {
      {K::UPARROW, JUMP},   {K::DOWNARROW, 1u << BUTTON_STOMP}, {K::N, 1u << BUTTON_DASH_LEFT},
      {K::M, 1u << BUTTON_DASH_RIGHT}, {K::SPACE, FIRE}, {K::B, FIRE}, {K::LEFTARROW, LEFT},
      {K::RIGHTARROW, 1u << BUTTON_RIGHT},
      {K::W, 0},  // player one's default jump no longer counts
      {K::LEFTSHIFT, 0},
      {K::I, JUMP},  // player two's defaults still do
      {K::F1, START},
  };
  // F1 still gives START although player one's list doesn't name it.
  for (const Case& c : cases) {
    EXPECT_EQ(keys.sample(events({{'+', c.key}})).held, c.held) << df::Keyboard::keyName(c.key);
    // The release leaves all keys up for the next case; without it, Up's JUMP would still be held
    // when Down is checked.
    EXPECT_EQ(keys.sample(events({{'-', c.key}})).held, 0) << df::Keyboard::keyName(c.key);
  }
}

TEST(MatchKeys, BothPlayersMergeIntoOneKeyboard) {
  struct Case {
    const char* name;
    // Each player's input in the previous frame, then in this one; presses and releases come from
    // the difference.
    PlayerInput one_before, one, two_before, two;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}, {}, {}, ""},
      {"each player's jump is their own key", {}, {JUMP, 0}, {}, {JUMP, 0}, "+W +I "},
      {"releases", {JUMP | LEFT, 0}, {JUMP, 0}, {LEFT, 0}, {}, "-A -J "},
      {"a tap from up is press then release", {}, {0, FIRE}, {}, {}, "+F -F "},
      {"a tap from down is release then press", {}, {}, {FIRE, 0}, {FIRE, FIRE}, "-H +H "},
      {"F1 from either is one F1", {}, {START, 0}, {}, {START, 0}, "+F1 "},
      {"F1 stays down while the other still holds it", {START, 0}, {}, {START, 0}, {START, 0}, ""},
      {"shared keys come after both players", {}, {START, 0}, {}, {LEFT, 0}, "+J +F1 "},
  };
  for (const Case& c : cases) {
    std::vector<df::KeyInput> out;
    // Fire comes out as F for player one and H for player two, whichever key drove it. START is
    // shared: it stays down while either player holds it, so one letting go yields no event.
    matchKeys(c.one_before, c.one, c.two_before, c.two, out);
    EXPECT_EQ(text(out), c.expected) << c.name;
  }
}

TEST(PlayerInput, PredictionHoldsWhatWasHeldAndTapsNothing) {
  PlayerInput last{JUMP | LEFT, FIRE};
  // Held buttons carry over, but the FIRE tap is dropped; repeating it would make a predicted
  // frame fire again.
  EXPECT_EQ(last.predictedNext(), (PlayerInput{JUMP | LEFT, 0}));
  EXPECT_TRUE(last.valid());
  // Bit BUTTON_COUNT is the first one past the last button. The bad bit is put in held here and in
  // taps below, so both fields are checked.
  EXPECT_FALSE((PlayerInput{static_cast<std::uint16_t>(1u << BUTTON_COUNT), 0}).valid());
  EXPECT_FALSE((PlayerInput{0, 0x8000}).valid());
}

}  // namespace
