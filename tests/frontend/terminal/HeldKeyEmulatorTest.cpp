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

// A key held through the terminal's auto-repeat, as the game sees it: the key's bytes first at
// start_ms, then after `delay` every 33 ms until held_ms have passed; input is read (and
// stamped) only when the game polls, every POLL_MS. Returns the presses and releases with the
// time each was seen.
const long POLL_MS = 33;
const long REPEAT_INTERVAL_MS = 33;

struct Seen {
  df::EventKeyboardAction action;
  long at_ms;
};

std::vector<Seen> holdAndPoll(HeldKeyEmulator& emulator, long start_ms, long delay, long held_ms,
                              long watch_until_ms) {
  std::vector<long> arrivals = {start_ms};
  for (long t = start_ms + delay; t < start_ms + held_ms; t += REPEAT_INTERVAL_MS) {
    arrivals.push_back(t);
  }
  std::vector<Seen> seen;
  size_t next = 0;
  for (long now = start_ms; now <= watch_until_ms; now += POLL_MS) {
    std::vector<KeyInput> out;
    while (next < arrivals.size() && arrivals[next] <= now) {
      emulator.arrived(A, now, out);
      ++next;
    }
    emulator.expire(now, out);
    for (const KeyInput& in : out) seen.push_back(Seen{in.action, now});
  }
  return seen;
}

class RepeatDelay : public ::testing::TestWithParam<long> {};

// At every common auto-repeat delay a held key is one press until it is let go, both before
// the delay is learned and after; once learned, a tap ends as soon as a repeat would have come.
TEST_P(RepeatDelay, AHeldKeyStaysOnePressAndATapEndsSoonAfterTheLearnedDelay) {
  const long delay = GetParam();
  HeldKeyEmulator emulator;
  for (int hold = 0; hold < 2; ++hold) {
    SCOPED_TRACE(hold == 0 ? "before learning" : "after learning");
    long start = hold * 10000;
    long let_go = start + 2000;
    std::vector<Seen> seen = holdAndPoll(emulator, start, delay, 2000, let_go + 2000);
    ASSERT_EQ(seen.size(), 2u) << "a held key stuttered at a " << delay << " ms delay";
    EXPECT_EQ(seen[0].action, df::KEY_PRESSED);
    EXPECT_EQ(seen[1].action, df::KEY_RELEASED);
    EXPECT_GE(seen[1].at_ms, let_go - REPEAT_INTERVAL_MS);
    // Its last repeat is stamped up to a poll late, and the release seen at the poll after.
    EXPECT_LE(seen[1].at_ms, let_go + REPEAT + 2 * POLL_MS);
  }
  EXPECT_GE(emulator.learnedDelay(), delay);
  EXPECT_LE(emulator.learnedDelay(), delay + POLL_MS);

  std::vector<Seen> tap = holdAndPoll(emulator, 30000, delay, 1, 33000);
  ASSERT_EQ(tap.size(), 2u);
  EXPECT_GE(tap[1].at_ms - 30000, delay) << "let go before a repeat could have come";
  EXPECT_LE(tap[1].at_ms - 30000,
            delay + 2 * POLL_MS + HeldKeyEmulator::LEARNED_DELAY_SLACK_MS);
  if (delay + POLL_MS + HeldKeyEmulator::LEARNED_DELAY_SLACK_MS < FIRST) {
    EXPECT_LT(tap[1].at_ms - 30000, FIRST) << "the learned delay made no difference";
  }
}

INSTANTIATE_TEST_SUITE_P(From200To800Ms, RepeatDelay,
                         ::testing::Values(200L, 250L, 300L, 400L, 500L, 600L, 660L, 700L, 800L));

// A key typed twice is no auto-repeat: the gap between the taps teaches nothing, so a later
// hold at X's default delay still stays one press.
TEST(HeldKeyEmulator, TwoTapsDoNotTeachARepeatDelay) {
  HeldKeyEmulator emulator;
  std::vector<KeyInput> out;
  emulator.arrived(A, 0, out);
  emulator.arrived(A, 300, out);
  emulator.expire(2000, out);
  EXPECT_EQ(emulator.learnedDelay(), 0);
  EXPECT_EQ(emulator.firstRepeatGrace(), FIRST);
  std::vector<Seen> seen = holdAndPoll(emulator, 5000, 660, 2000, 9000);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
