// Tests of the pad key source on a headless engine: each pad's buttons and stick become its
// player's key presses and releases (on the title and in a pause the title's and the pause's
// keys), two pads at once, the stick's dead zone, the keyboard merged, and pads plugged in
// and lost while the game runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakePads.h"
#include "TempDir.h"
#include "df/Config.h"
#include "df/DisplayManager.h"
#include "df/GameManager.h"
#include "df/PadRoster.h"
#include "headless/HeadlessFrontEnd.h"
#include "pads/PadKeys.h"

using df::KeyInput;
using df::Pad::Button;
namespace K = df::Keyboard;

namespace {

// Stands in for the keyboard: a test fills `next`, and the following poll hands the whole batch
// over once, in the order given.
class QueuedKeys : public df::KeySource {
 public:
  int open(const df::Config&, std::string&) override { return 0; }
  void poll(std::vector<KeyInput>& out, bool&) override {
    // Appends, so inputs already in `out` stay. Clearing the queue afterwards means a later poll
    // reports no typed key unless the test queues one again.
    out.insert(out.end(), next.begin(), next.end());
    next.clear();
  }
  void close() override {}
  std::vector<KeyInput> next;
};

// Writes the inputs as one line, a plus for a press and a minus for a release, in the order they
// came: J pressed then released gives "+J -J". Comparing that text therefore checks the order as
// well as the keys.
std::string text(const std::vector<KeyInput>& inputs) {
  std::string out;
  for (const KeyInput& input : inputs) {
    out += (out.empty() ? "" : " ") + std::string(input.action == df::KEY_PRESSED ? "+" : "-") + K::keyName(input.key);
  }
  return out;
}

// Each test runs a started headless game with a PadKeys source between a fake keyboard and fake
// pads. A test changes the fakes, then polls the source and compares the changes it reports.
class PadKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    df::Config config;
    config.frontend = "headless";
    config.keys_one = {K::W, K::S, K::Q, K::E, K::F, K::LEFTSHIFT, K::A, K::D};
    config.keys_two = {K::I, K::K, K::U, K::O, K::H, K::SEMICOLON, K::J, K::L};
    // These five buttons stand for the first five keys of `keys_two`, in order: north gives I,
    // east K, the left trigger U, the right trigger O and west H. Player one's pad keeps its
    // default layout.
    config.pad_two = {df::Pad::NORTH, df::Pad::EAST, df::Pad::LEFTTRIGGER, df::Pad::RIGHTTRIGGER, df::Pad::WEST};
    ASSERT_EQ(0, df::GameManager::getInstance().startUp(config, df::makeHeadlessFrontEnd()));
    auto keys = std::make_unique<QueuedKeys>();
    auto pads = std::make_unique<padtest::FakePads>();
    // The plain pointers are taken before the moves below hand both fakes to `source`. They own
    // nothing and hold good only as long as `source` lives.
    typed = keys.get();
    fake = pads.get();
    source = std::make_unique<df::PadKeys>(std::move(keys), std::move(pads));
    std::string error;
    ASSERT_EQ(0, source->open(config, error));
    setScreen(df::PadScreen::PLAY);
  }
  void TearDown() override {
    source->close();
    // The roster is a singleton that outlives this fixture, so a query left in place could carry
    // this test's screen into the next one.
    df::PadRoster::getInstance().setContextQuery(nullptr);
    df::GameManager::getInstance().shutDown();
  }
  void setScreen(df::PadScreen screen, int computer = 0) {
    // Both values are captured by copy, since the query is called long after this function has
    // returned. `computer` is the number of the player the computer plays, 0 when there is none.
    df::PadRoster::getInstance().setContextQuery([screen, computer]() { return df::PadContext{screen, computer}; });
  }
  // One round of input. Only changes since the previous poll are reported, so tests also call this
  // just to use up releases they do not check.
  std::string poll() {
    std::vector<KeyInput> out;
    bool closed = false;
    source->poll(out, closed);
    return text(out);
  }
  // The bottom row of the next frame shown.
  std::string noticeRow() {
    // A notice is visible only once a frame has been drawn and shown, hence the step before the
    // grid is read.
    df::GameManager::getInstance().step();
    const df::CellGrid& grid = df::DisplayManager::getInstance().getShownGrid();
    std::string row;
    for (int x = 0; x < grid.getWidth(); ++x) row += grid.get(x, grid.getHeight() - 1).ch;
    return row;
  }

  testsupport::TempDir dir;
  QueuedKeys* typed = nullptr;
  padtest::FakePads* fake = nullptr;
  std::unique_ptr<df::PadKeys> source;
};

TEST_F(PadKeysTest, ALonePadPlaysPlayerTwoAndItsButtonsPressAndReleaseThatPlayersKeys) {
  fake->plug(0);
  // The roster seats a pad during a poll, not at the moment it is plugged in, so this call has to
  // come before the seats are looked at.
  EXPECT_EQ(poll(), "");
  ASSERT_NE(df::PadRoster::getInstance().seatOf(2), nullptr);
  EXPECT_EQ(df::PadRoster::getInstance().seatOf(1), nullptr);
  // Player two's layout is remapped (north jumps, triggers dash); start pauses on any layout.
  struct Case {
    Button button;
    const char* press;
  };
  // South and select expect nothing: player two's layout leaves south out, and select alone has no
  // key in play. The directional pad gives jump, stomp and run on top of the mapped buttons.
  const Case cases[] = {{df::Pad::NORTH, "+I"},        {df::Pad::EAST, "+K"},      {df::Pad::LEFTTRIGGER, "+U"},
                        {df::Pad::RIGHTTRIGGER, "+O"}, {df::Pad::WEST, "+H"},      {df::Pad::START, "+ESCAPE"},
                        {df::Pad::DPADLEFT, "+J"},     {df::Pad::DPADRIGHT, "+L"}, {df::Pad::DPADUP, "+I"},
                        {df::Pad::DPADDOWN, "+K"},     {df::Pad::SOUTH, ""},       {df::Pad::SELECT, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(df::Pad::buttonName(c.button));
    fake->pad(0).buttons[c.button] = true;
    EXPECT_EQ(poll(), c.press);
    EXPECT_EQ(poll(), "") << "held down: no second press";
    fake->pad(0).buttons[c.button] = false;
    // Turns "+ESCAPE" into "-ESCAPE". The empty case is handled apart because `substr(1)` on an
    // empty string throws.
    EXPECT_EQ(poll(), std::string(c.press).empty() ? "" : "-" + std::string(c.press).substr(1));
  }
}

TEST_F(PadKeysTest, TwoPadsAtTheStartPlayOneAndTwoAtOnce) {
  // Pad 3 is plugged in before pad 1, yet pad 1 becomes player one: with both there at the first
  // poll, the lower number goes first.
  fake->plug(3, "second");
  fake->plug(1, "first");
  poll();
  ASSERT_NE(df::PadRoster::getInstance().seatOf(1), nullptr);
  EXPECT_EQ(df::PadRoster::getInstance().seatOf(1)->name, "first");
  EXPECT_EQ(df::PadRoster::getInstance().seatOf(2)->name, "second");
  fake->pad(1).buttons[df::Pad::SOUTH] = true;  // player one: default layout
  fake->pad(1).stick_x = -1;
  fake->pad(3).buttons[df::Pad::NORTH] = true;  // player two: remapped
  fake->pad(3).stick_x = 1;
  EXPECT_EQ(poll(), "+A +W +I +L");
  // A fresh state clears the buttons and centres the stick in one go, so both of player one's keys
  // go up in the same poll. Pad 3 is still held and reports nothing.
  fake->pad(1) = df::PadState{1, "first", {}, 0, 0};
  EXPECT_EQ(poll(), "-A -W");
}

TEST_F(PadKeysTest, TheStickRunsPastItsDeadZoneAndJumpsOrStompsOnlyPushedWellUpOrDown) {
  fake->plug(0);
  poll();
  struct Case {
    float x, y;
    const char* keys;
  };
  // The cases sit close around the limits: sideways 0.34 is still dead and 0.36 runs, while up or
  // down 0.6 does nothing and 0.8 counts. Negative y is up. At (0.75, -0.72) only the run comes
  // out, but (-0.5, 0.9) runs and stomps together.
  const Case cases[] = {
      {0.2f, 0.1f, ""},       {-0.34f, 0, ""},     {0.36f, 0, "+L"},     {-0.9f, 0, "+J"},
      {0, -0.6f, ""},         {0, -0.8f, "+I"},    {0, 0.8f, "+K"},      {0.75f, -0.72f, "+L"},  // a diagonal runs
      {-0.5f, 0.9f, "+J +K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    fake->pad(0).stick_x = c.x;
    fake->pad(0).stick_y = c.y;
    EXPECT_EQ(poll(), c.keys);
    fake->pad(0).stick_x = 0;
    fake->pad(0).stick_y = 0;
    // Uses up the release from centring the stick. Without it the next case would start with a
    // "-L" or "-J" in its text.
    poll();
  }
}

TEST_F(PadKeysTest, TheTitleAndThePauseGiveTheButtonsTheirScreensKeysAndAHeldButtonKeepsItsKey) {
  fake->plug(0);
  poll();
  setScreen(df::PadScreen::TITLE);
  struct Case {
    Button button;
    const char* keys;
  };
  // South has no place in player two's layout and still gives F1, so the title's keys do not
  // depend on the layout. West and left, which are H and J in play, do nothing here.
  for (const Case& c : {Case{df::Pad::START, "+F1"}, Case{df::Pad::SOUTH, "+F1"}, Case{df::Pad::NORTH, "+F2"},
                        Case{df::Pad::WEST, ""}, Case{df::Pad::DPADLEFT, ""}}) {
    fake->pad(0).buttons[c.button] = true;
    EXPECT_EQ(poll(), c.keys) << df::Pad::buttonName(c.button);
    fake->pad(0).buttons[c.button] = false;
    poll();
  }
  // South starts the match and is still down when play begins: it is no jump until let go.
  fake->pad(0).buttons[df::Pad::SOUTH] = true;
  EXPECT_EQ(poll(), "+F1");
  setScreen(df::PadScreen::PLAY);
  EXPECT_EQ(poll(), "");
  fake->pad(0).buttons[df::Pad::SOUTH] = false;
  // The release follows the key given at the press, not the screen of the moment. Otherwise F1
  // would stay down for good once play had begun.
  EXPECT_EQ(poll(), "-F1");

  setScreen(df::PadScreen::PAUSED);
  fake->pad(0).buttons[df::Pad::START] = true;
  EXPECT_EQ(poll(), "+ESCAPE") << "start alone resumes";
  fake->pad(0).buttons[df::Pad::START] = false;
  poll();
  fake->pad(0).buttons[df::Pad::SELECT] = true;
  EXPECT_EQ(poll(), "");
  // Select is still held from the step before, which turns start's ESCAPE into RETURN.
  fake->pad(0).buttons[df::Pad::START] = true;
  EXPECT_EQ(poll(), "+RETURN") << "select and start leave the match";
  fake->pad(0).stick_x = 1;
  EXPECT_EQ(poll(), "") << "nobody runs in a pause";
}

TEST_F(PadKeysTest, AKeyHeldOnTheKeyboardAndThePadGoesDownOnceAndUpWithTheLastOfThem) {
  fake->plug(0);
  poll();
  // J is also player two's run to the left, so the keyboard and the pad's stick now share one key.
  typed->next = {{K::J, df::KEY_PRESSED}};
  EXPECT_EQ(poll(), "+J");
  fake->pad(0).stick_x = -1;
  EXPECT_EQ(poll(), "");
  typed->next = {{K::J, df::KEY_RELEASED}};
  EXPECT_EQ(poll(), "") << "the pad still holds it";
  fake->pad(0).stick_x = 0;
  // The stick was the last to hold J, so only centring it sends the release.
  EXPECT_EQ(poll(), "-J");
  // Without pads the keyboard passes as it came, window focus loss included.
  fake->unplug(0);
  poll();
  typed->next = {{K::A, df::KEY_PRESSED}, {K::FOCUSLOST, df::KEY_PRESSED}, {K::FOCUSLOST, df::KEY_RELEASED}};
  EXPECT_EQ(poll(), "+A +FOCUSLOST -FOCUSLOST");
}

TEST_F(PadKeysTest, APadPluggedInIsSaidAndALostOneLetsGoOfItsKeysPausesAndIsSaid) {
  EXPECT_EQ(poll(), "");
  fake->plug(5, "Gamepad X");
  fake->pad(5).buttons[df::Pad::WEST] = true;  // down as it connects: no press
  // A button already down at connection is ignored until it has been let go, so plugging in a pad
  // with a thumb on it triggers nothing.
  EXPECT_EQ(poll(), "");
  EXPECT_NE(noticeRow().find("pad 'Gamepad X' connected: it plays player two"), std::string::npos);
  fake->pad(5).buttons[df::Pad::WEST] = false;
  poll();

  // A second pad takes the seat left free; losing the first frees player two.
  fake->plug(6, "other");
  poll();
  ASSERT_NE(df::PadRoster::getInstance().seatOf(1), nullptr);
  EXPECT_EQ(df::PadRoster::getInstance().seatOf(1)->name, "other");

  fake->pad(5).stick_x = 1;
  fake->pad(5).buttons[df::Pad::NORTH] = true;  // player two's jump in this layout
  EXPECT_EQ(poll(), "+I +L");
  fake->unplug(5);
  // Order matters: the keys go up first, then a focus loss is pressed and released, the same pair
  // a window sends, and that pauses the match.
  EXPECT_EQ(poll(), "-I -L +FOCUSLOST -FOCUSLOST");
  EXPECT_EQ(df::PadRoster::getInstance().seatOf(2), nullptr);
  EXPECT_NE(noticeRow().find("pad 'Gamepad X' was lost: player two's buttons are let go"), std::string::npos);

  // Whatever the system calls a pad, the screen shows it printable and short.
  fake->plug(7, std::string("Pad\x01\xc3\xa9") + std::string(60, 'x'));
  poll();
  const std::string said = noticeRow();
  // Each of the three unprintable bytes becomes a question mark, the two of the accented letter
  // separately. With "Pad" and 24 of the 60 x's, 30 characters of the name are kept.
  EXPECT_NE(said.find("pad 'Pad???" + std::string(24, 'x') + "' connected"), std::string::npos) << said;
  fake->unplug(7);
  poll();

  // Lost on the title: let go, said, but nothing to pause.
  setScreen(df::PadScreen::TITLE);
  fake->pad(6).buttons[df::Pad::NORTH] = true;
  EXPECT_EQ(poll(), "+F2");
  fake->unplug(6);
  // The same loss during play would add the focus loss pair. On the title only the held key goes
  // up.
  EXPECT_EQ(poll(), "-F2");
  EXPECT_TRUE(df::PadRoster::getInstance().seats().empty());
}

TEST_F(PadKeysTest, APadLeavesTheComputersCatForTheFreeOne) {
  fake->plug(0);
  poll();
  ASSERT_NE(df::PadRoster::getInstance().seatOf(2), nullptr);
  fake->pad(0).stick_x = 1;
  EXPECT_EQ(poll(), "+L");
  // The computer now plays cat two, the one this pad was playing, while cat one is free.
  setScreen(df::PadScreen::PLAY, 2);
  // The stick is held over the whole time, so the run carries on as the other player's key within
  // a single poll.
  EXPECT_EQ(poll(), "-L +D") << "player two's key let go, player one's pressed";
  EXPECT_NE(df::PadRoster::getInstance().seatOf(1), nullptr);
  EXPECT_EQ(df::PadRoster::getInstance().seatOf(2), nullptr);
}

}  // namespace
