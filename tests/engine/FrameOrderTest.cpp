// Tests of the order of work within a frame (input, update, drawing, step, show),
// the step count, the game-over flag ending run(), and starting again after shutDown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "df/DisplayManager.h"
#include "df/EventCollision.h"
#include "df/EventKeyboard.h"
#include "df/EventStep.h"
#include "df/LogManager.h"
#include "df/WorldManager.h"

namespace {

using enginetest::EngineTest;
using enginetest::TestObject;

// Adds nothing to EngineTest; it only groups these tests under their own name.
class FrameOrderTest : public EngineTest {};

// The draw override and the event handler append to one trace, so its order is the order of the
// phases. Input comes before the update, then drawing, then the step event, and the screen is
// shown last.
TEST_F(FrameOrderTest, PhasesRunInOrderAndEveryoneSeesTheFrameNumber) {
  std::vector<std::string> trace;
  df::GameManager& game = df::GameManager::getInstance();
  auto sprite = enginetest::makeSprite(1, 1, 1, '#');

  class Drawn : public TestObject {
   public:
    // A class local to a function cannot use the function's local variables, so the trace is
    // handed in through this pointer. It must be set before the first frame is drawn.
    std::vector<std::string>* trace = nullptr;
    int draw() override {
      trace->push_back("draw " + std::to_string(df::GameManager::getInstance().getStepCount()));
      // The base draw still has to run: it puts the '#' in the grid that the step handler looks
      // for.
      return TestObject::draw();
    }
  };
  auto* p = new Drawn;
  p->trace = &trace;
  p->setSprite(sprite.get());
  p->setPosition(df::Vector(5, 5));
  p->registerInterest(df::STEP_EVENT);
  p->registerInterest(df::KEYBOARD_EVENT);
  p->on_event = [&](TestObject& self, const df::Event* e) {
    if (e->getType() == df::STEP_EVENT) {
      long n = static_cast<const df::EventStep*>(e)->getStepCount();
      EXPECT_EQ(game.getStepCount(), n);
      // Drawn this frame, but not yet shown.
      int x = df::toCell(self.getPosition().getX());
      EXPECT_EQ('#', df::DisplayManager::getInstance().getGrid().get(x, 5).ch);
      // In frame n's step event only the n - 1 earlier frames have been shown, which places the
      // step before the show.
      EXPECT_EQ(n - 1, parts.screen->framesPresented());
      trace.push_back("step " + std::to_string(n));
      self.setVelocity(df::Vector(1, 0));
    } else if (e->getType() == df::KEYBOARD_EVENT) {
      trace.push_back("key " + std::to_string(game.getStepCount()) + " at x=" +
                      std::to_string(static_cast<int>(self.getPosition().getX())));
    }
    return 1;
  };
  EXPECT_EQ(0, game.getStepCount());
  parts.keys->schedule(2, df::Keyboard::X, df::KEY_PRESSED);
  step();
  EXPECT_EQ(1, game.getStepCount());
  EXPECT_FLOAT_EQ(5.0f, p->getPosition().getX());  // velocity set in frame 1's step moves it in frame 2
  step();
  EXPECT_FLOAT_EQ(6.0f, p->getPosition().getX());
  // Frame 2: input before the update moved it, so the key handler still sees x = 5.
  std::vector<std::string> expected = {"draw 1", "step 1", "key 2 at x=5", "key 2 at x=5", "draw 2", "step 2"};
  // One key press gives two entries in frame 2, the press itself and the held-down event that
  // follows it in the same input phase.
  EXPECT_EQ(expected, trace);
  EXPECT_EQ(2, parts.screen->framesPresented());
  EXPECT_EQ('#', shownRow(5)[6]);
}

TEST_F(FrameOrderTest, LogLinesCarryTheNumberOfTheFrameTheyAreWrittenIn) {
  // The log is read back while the engine is still running, so its lines must reach the file as
  // they are written.
  df::LogManager::getInstance().setFlush(true);
  auto* p = new TestObject;
  p->registerInterest(df::KEYBOARD_EVENT);
  p->registerInterest(df::STEP_EVENT);
  p->on_event = [](TestObject&, const df::Event* e) {
    df::LogManager::getInstance().writeLog("saw %s", e->getType().c_str());
    return 1;
  };
  parts.keys->schedule(3, df::Keyboard::K, df::KEY_PRESSED);
  step(3);
  std::string log = testsupport::readFile("dragonfly.log");
  for (const char* line : {"frame 1: saw df::step", "frame 2: saw df::step", "frame 3: saw df::keyboard",
                           "frame 3: saw df::step"}) {
    EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
  }
  EXPECT_EQ(std::string::npos, log.find("frame 2: saw df::keyboard")) << log;
}

// The step event comes after the update, so an object marked there waits for the next update to be
// deleted. That update moves it and reports collisions first: the shot goes from 10 to 11, is
// marked, then reaches 12 and hits the wall before it goes.
TEST_F(FrameOrderTest, MarkedInStepHandlerMovesAndCollidesOnceMore) {
  std::vector<std::string> trace;
  auto* wall = new TestObject("wall");
  wall->setPosition(df::Vector(12, 5));
  wall->on_event = [&](TestObject&, const df::Event* e) {
    if (e->getType() == df::COLLISION_EVENT) trace.push_back("wall hit");
    return 1;
  };
  auto* shot = new TestObject("shot");
  // With this solidness the shot enters the wall's cell instead of stopping in front of it, hence
  // the deletion at x=12.
  shot->setSolidness(df::SOFT);
  shot->setPosition(df::Vector(10, 5));
  shot->setVelocity(df::Vector(1, 0));
  shot->registerInterest(df::STEP_EVENT);
  shot->on_event = [&](TestObject& self, const df::Event* e) {
    if (e->getType() == df::STEP_EVENT) df::WorldManager::getInstance().markForDelete(&self);
    return 1;
  };
  shot->on_destroy = [&](TestObject& self) {
    trace.push_back("shot deleted at x=" + std::to_string(static_cast<int>(self.getPosition().getX())));
  };
  step();  // moves to 11, then marks itself
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(df::WorldManager::getInstance().isMarked(shot));
  step();  // moves to 12 into the wall, then is deleted
  EXPECT_EQ((std::vector<std::string>{"wall hit", "shot deleted at x=12"}), trace);
  EXPECT_EQ(1, df::WorldManager::getInstance().getAllObjects().getCount());
}

// Input comes before the update, so a mark made in a key handler takes effect in the same frame:
// the object moves, collides and is deleted before anything is drawn.
TEST_F(FrameOrderTest, MarkedInKeyboardHandlerIsGoneBeforeDrawing) {
  auto sprite = enginetest::makeSprite(1, 1, 1, '@');
  bool moved_after_mark = false;
  auto* p = new TestObject;
  p->setSprite(sprite.get());
  p->setPosition(df::Vector(3, 3));
  p->setVelocity(df::Vector(1, 0));
  p->registerInterest(df::KEYBOARD_EVENT);
  p->on_event = [&](TestObject& self, const df::Event* e) {
    if (e->getType() == df::KEYBOARD_EVENT) df::WorldManager::getInstance().markForDelete(&self);
    // The object is gone by the time the frame ends, so its position cannot be checked. The
    // collision at x=5 stands as proof that it moved from 4.
    if (e->getType() == df::COLLISION_EVENT) moved_after_mark = true;
    return 1;
  };
  step();
  EXPECT_EQ('@', shownRow(3)[4]);
  // A solid object on its path: the move after the mark still happens, in the same update.
  auto* block = new TestObject("block");
  block->setSolidness(df::SOFT);
  block->setPosition(df::Vector(5, 3));
  parts.keys->press(df::Keyboard::SPACE);
  step();
  EXPECT_TRUE(moved_after_mark);
  // The block has no sprite, so a blank row means the deleted object was not drawn at 4 or at 5.
  EXPECT_EQ(std::string(80, ' '), shownRow(3));
  EXPECT_EQ(1, df::WorldManager::getInstance().getAllObjects().getCount());
}

TEST_F(FrameOrderTest, GameOverEndsRunAfterTheCurrentFrame) {
  df::GameManager& game = df::GameManager::getInstance();
  std::vector<long> steps;
  auto* p = new TestObject;
  p->registerInterest(df::STEP_EVENT);
  p->on_event = [&](TestObject&, const df::Event* e) {
    if (e->getType() != df::STEP_EVENT) return 0;
    long n = static_cast<const df::EventStep*>(e)->getStepCount();
    steps.push_back(n);
    // Without this call run() would not return, as nothing else in the test ends the game.
    if (n == 3) df::GameManager::getInstance().setGameOver();
    return 1;
  };
  EXPECT_FALSE(game.getGameOver());
  game.run();
  EXPECT_TRUE(game.getGameOver());
  EXPECT_EQ((std::vector<long>{1, 2, 3}), steps);
  EXPECT_EQ(3, game.getStepCount());
  EXPECT_EQ(3, parts.screen->framesPresented());  // the last frame is still shown
}

// One frame is stepped by hand, then the close request makes run() stop after a single further
// frame, giving a count of 2.
TEST_F(FrameOrderTest, ClosingTheWindowSetsGameOver) {
  df::GameManager& game = df::GameManager::getInstance();
  parts.keys->schedule(2, df::Keyboard::A, df::KEY_PRESSED);
  step();
  parts.keys->requestClose();
  game.run();
  EXPECT_EQ(2, game.getStepCount());
}

TEST_F(FrameOrderTest, RestartAfterShutDownGivesAFreshEngine) {
  df::GameManager& game = df::GameManager::getInstance();
  auto* first = new TestObject;
  // The id is saved now because the object must not be touched once shutDown has emptied the
  // world.
  int first_id = first->getId();
  step(3);
  game.setGameOver();
  game.shutDown();
  EXPECT_FALSE(game.isStarted());
  EXPECT_EQ(0, df::WorldManager::getInstance().getAllObjects(true).getCount());

  startEngine(enginetest::headlessConfig());
  EXPECT_EQ(0, game.getStepCount());
  EXPECT_FALSE(game.getGameOver());
  auto* second = new TestObject;
  EXPECT_GT(second->getId(), first_id);  // ids keep counting
  EXPECT_EQ(nullptr, df::WorldManager::getInstance().objectWithId(first_id));
  EXPECT_EQ(second, df::WorldManager::getInstance().objectWithId(second->getId()));
  step();
  EXPECT_EQ(1, game.getStepCount());
  EXPECT_EQ(1, parts.screen->framesPresented());  // the new front end's screen
  // A second start-up without a shut-down is refused and leaves the running engine alone.
  std::string reason;
  // The refused call brings its own front end. `parts` still refers to the running one, whose
  // screen goes on to count its second frame below.
  EXPECT_EQ(-1, game.startUp(enginetest::headlessConfig(), df::makeHeadlessFrontEnd(), &reason));
  EXPECT_EQ(reason, "the engine is already started");
  EXPECT_EQ(second, df::WorldManager::getInstance().objectWithId(second->getId()));
  step();
  EXPECT_EQ(2, parts.screen->framesPresented());
}

// A plain TEST without the engine fixture, because it has to begin with no engine started.
TEST(FrameOrderStartUpTest, ShutDownWithoutStartUpAndAfterAFailedStartIsSafe) {
  testsupport::TempDir dir;
  df::GameManager& game = df::GameManager::getInstance();
  game.shutDown();
  // A front end with no key source cannot start.
  df::FrontEnd broken = df::makeHeadlessFrontEnd();
  broken.keys.reset();
  std::string reason;
  EXPECT_EQ(-1, game.startUp(enginetest::headlessConfig(), std::move(broken), &reason));
  EXPECT_EQ(reason, "the front end is incomplete");
  game.shutDown();
  df::HeadlessParts parts{};
  // Succeeds on the same game instance that has just refused a front end, so a failed start must
  // not leave it counted as started.
  EXPECT_EQ(0, game.startUp(enginetest::headlessConfig(), df::makeHeadlessFrontEnd(&parts)));
  game.step();
  // Read before shutDown, since the screen is part of the front end handed to the engine.
  EXPECT_EQ(1, parts.screen->framesPresented());
  game.shutDown();
}

}  // namespace
