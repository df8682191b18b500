// Held-key emulation with an injected clock: timelines of key arrivals and clock ticks,
// and the presses and releases they must give.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "terminal/HeldKeyEmulator.h"

namespace {

using df::HeldKeyEmulator;
using df::KeyInput;
using df::Keyboard::Key;

const long FIRST = HeldKeyEmulator::FIRST_REPEAT_GRACE_MS;
const long REPEAT = HeldKeyEmulator::REPEAT_GRACE_MS;

struct Step {
  long at_ms;
  Key key;  // UNDEFINED_KEY: only a clock tick (a poll with no input)
};

struct Timeline {
  const char* name;
  std::vector<Step> steps;
  const char* expected;  // "A+ D+ A-": presses and releases in order
};

std::string run(const std::vector<Step>& steps) {
  HeldKeyEmulator emulator;
  std::vector<KeyInput> out;
  for (const Step& step : steps) {
    if (step.key == df::Keyboard::UNDEFINED_KEY) {
      emulator.expire(step.at_ms, out);
    } else {
      emulator.arrived(step.key, step.at_ms, out);
    }
  }
  std::string text;
  for (const KeyInput& in : out) {
    if (!text.empty()) text += " ";
    text += df::Keyboard::keyName(in.key) + (in.action == df::KEY_PRESSED ? "+" : "-");
  }
  return text;
}

const Key A = df::Keyboard::A;
const Key D = df::Keyboard::D;
const Key TICK = df::Keyboard::UNDEFINED_KEY;

const Timeline TIMELINES[] = {
    {"a tap is held until the first-repeat grace runs out", {{0, A}, {FIRST - 1, TICK}}, "A+"},
    {"a tap is released when the first-repeat grace runs out",
     {{0, A}, {FIRST - 1, TICK}, {FIRST, TICK}},
     "A+ A-"},
    {"auto-repeat at 500 ms then every 33 ms keeps the key held",
     {{0, A}, {500, A}, {533, A}, {566, A}, {599, A}, {599 + REPEAT - 1, TICK}},
     "A+"},
    {"once repeats stop the key is released after the short grace",
     {{0, A}, {500, A}, {533, A}, {533 + REPEAT - 1, TICK}, {533 + REPEAT, TICK}},
     "A+ A-"},
    {"a repeat does not press again", {{0, A}, {500, A}, {533, A}}, "A+"},
    {"two keys are held side by side",
     {{0, A}, {100, D}, {FIRST, TICK}, {100 + FIRST, TICK}},
     "A+ D+ A- D-"},
    {"when a second key starts repeating the first one runs out",
     {{0, A}, {500, A}, {533, A}, {540, D}, {633, TICK}, {1040, D}, {1073, D}, {1100, TICK}},
     "A+ D+ A-"},
    {"a key pressed again after its release is a new press",
     {{0, A}, {FIRST, TICK}, {FIRST + 50, A}},
     "A+ A- A+"},
    {"a release runs out before a later key arrives, in order",
     {{0, A}, {FIRST + 10, D}},
     "A+ A- D+"},
};

void PrintTo(const Timeline& t, std::ostream* os) { *os << t.name; }

class HeldKeyTimelines : public ::testing::TestWithParam<Timeline> {};

TEST_P(HeldKeyTimelines, GiveTheExpectedPressesAndReleases) {
  EXPECT_EQ(run(GetParam().steps), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Timelines, HeldKeyTimelines, ::testing::ValuesIn(TIMELINES));

TEST(HeldKeyEmulator, ReleaseAllLetsGoOfEveryHeldKey) {
  HeldKeyEmulator emulator;
  std::vector<KeyInput> out;
  emulator.arrived(D, 0, out);
  emulator.arrived(A, 10, out);
  EXPECT_TRUE(emulator.isHeld(A));
  out.clear();
  emulator.releaseAll(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].key, A);
  EXPECT_EQ(out[1].key, D);
  EXPECT_EQ(out[0].action, df::KEY_RELEASED);
  EXPECT_FALSE(emulator.isHeld(A));
  emulator.expire(10000, out);
  EXPECT_EQ(out.size(), 2u);  // nothing left to release
}

TEST(HeldKeyEmulator, GracePeriodsCanBeChosen) {
  HeldKeyEmulator emulator(50, 10);
  std::vector<KeyInput> out;
  emulator.arrived(A, 0, out);
  emulator.arrived(A, 40, out);
  emulator.expire(49, out);
  EXPECT_EQ(out.size(), 1u);
  emulator.expire(50, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].action, df::KEY_RELEASED);
}

}  // namespace
