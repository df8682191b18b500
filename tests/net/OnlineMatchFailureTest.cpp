// An online match whose rollback session fails (a frame that cannot be saved) ends at once as a
// desync does: with the session's reason for the player, and the other side told by the link.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "GameWorld.h"
#include "df/Object.h"
#include "flow/SavedTypes.h"
#include "headless/HeadlessClock.h"
#include "net/NetLink.h"
#include "net/OnlineMatch.h"
#include "net/RollbackSession.h"

namespace {

using Clock = std::chrono::steady_clock;

// Of a class no one declared for saving.
class NotSaved : public df::Object {};

TEST(OnlineMatchFailure, ASessionThatCannotSaveEndsTheMatchAndTellsTheOtherSide) {
  testsupport::GameWorld world(testsupport::GameWorldOptions::title());
  ASSERT_TRUE(world.started());
  declareSavedTypes();
  NetLink host{NetHello{}};
  NetLink guest{NetHello{}};
  std::string error;
  ASSERT_EQ(host.host(0, 99, error), 0) << error;
  ASSERT_EQ(guest.join("127.0.0.1", host.port(), error), 0) << error;
  const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
  while ((host.state() != LinkState::CONNECTED || guest.state() != LinkState::CONNECTED) && Clock::now() < until) {
    host.service(2);
    guest.service(2);
  }
  ASSERT_EQ(host.state(), LinkState::CONNECTED);

  RollbackSession session(1, 0, nullptr);
  ASSERT_EQ(session.start(), 0);
  df::HeadlessClock clock;
  OnlineMatch match(session, host, clock, 33);
  const auto sample = [] { return PlayerInput{}; };
  EXPECT_TRUE(match.tick(sample, 100));
  EXPECT_EQ(match.end(), MatchEnd::NONE);
  new NotSaved();
  match.tick(sample, 100);
  EXPECT_EQ(match.end(), MatchEnd::DESYNC);
  EXPECT_NE(match.endText().find("could not be saved"), std::string::npos) << match.endText();
  EXPECT_FALSE(match.tick(sample, 100));
  EXPECT_EQ(session.frame(), 2);

  while (guest.state() != LinkState::CLOSED && Clock::now() < until + std::chrono::seconds(5)) {
    host.service(2);
    guest.service(2);
  }
  EXPECT_EQ(guest.state(), LinkState::CLOSED);
  EXPECT_EQ(guest.closeCode(), static_cast<std::uint32_t>(CLOSE_DESYNC));
  session.stop();
}

}  // namespace
