// The address check's cookies: good for the address they were made for and for a while only,
// made by a key no two checks share, and the list of checked sources stays bounded.
#include <gtest/gtest.h>

#include "net/AddressCheck.h"

namespace {

const SourceAddress kHere{0x0100007f, 40000};

// Plays the other side of the exchange: takes the challenge `check` makes for `from` at `now` and
// returns the echo that would be sent back. The kind expectation is not fatal, so a wrong kind is
// reported and the echo is still built.
std::vector<std::uint8_t> answer(const AddressCheck& check, const SourceAddress& from, std::uint32_t now) {
  const std::vector<std::uint8_t> challenge = check.challengeFor(from, now);
  EXPECT_EQ(AddressCheck::kindOf(challenge.data(), challenge.size()), AddressCheck::Kind::CHALLENGE);
  return AddressCheck::echoOf(challenge.data());
}

TEST(AddressCheck, AChallengeIsSmallerThanTheKnockItAnswers) {
  const std::vector<std::uint8_t> knock = AddressCheck::knock();
  EXPECT_EQ(AddressCheck::kindOf(knock.data(), knock.size()), AddressCheck::Kind::KNOCK);
  AddressCheck check;
  // Bounding the reply by the knock's size means a knock carrying someone else's address cannot
  // draw more bytes to that address than the knock itself cost.
  EXPECT_LE(check.challengeFor(kHere, 0).size(), knock.size());
  std::vector<std::uint8_t> longer = knock;
  longer.push_back(0);
  EXPECT_EQ(AddressCheck::kindOf(longer.data(), longer.size()), AddressCheck::Kind::OTHER);
  EXPECT_EQ(AddressCheck::kindOf(nullptr, 0), AddressCheck::Kind::OTHER);
}

TEST(AddressCheck, OnlyTheRightEchoInTimePasses) {
  AddressCheck check;
  // Sits 10 ms into an epoch, with room for the cases to go back two whole epochs (to 3 *
  // COOKIE_EPOCH_MS + 10) without the unsigned time wrapping.
  const std::uint32_t t = 5 * AddressCheck::COOKIE_EPOCH_MS + 10;
  struct Case {
    const char* name;
    SourceAddress made_for;
    SourceAddress sent_from;
    std::uint32_t made_at;
    bool passes;
  };
  const SourceAddress other_port{kHere.host, 40001};
  const SourceAddress other_host{0x0200007f, kHere.port};
  const Case cases[] = {
      {"its own address, now", kHere, kHere, t, true},
      {"its own address, one epoch old", kHere, kHere, t - AddressCheck::COOKIE_EPOCH_MS, true},
      {"its own address, two epochs old", kHere, kHere, t - 2 * AddressCheck::COOKIE_EPOCH_MS, false},
      {"another port's cookie", other_port, kHere, t, false},
      {"another host's cookie", other_host, kHere, t, false},
  };
  for (const Case& c : cases) {
    // A new check for each case: the first case passes kHere, and in a shared check that pass
    // would still stand when a later case expects kHere to be unknown.
    AddressCheck fresh;
    const std::vector<std::uint8_t> echo = answer(fresh, c.made_for, c.made_at);
    EXPECT_EQ(fresh.acceptEcho(c.sent_from, echo.data(), echo.size(), t), c.passes) << c.name;
    EXPECT_EQ(fresh.passed(c.sent_from, t), c.passes) << c.name;
  }
  // A cookie of another check's key, and a damaged one, never pass.
  AddressCheck other;
  std::vector<std::uint8_t> echo = answer(other, kHere, t);
  EXPECT_FALSE(check.acceptEcho(kHere, echo.data(), echo.size(), t));
  echo = answer(check, kHere, t);
  echo[7] ^= 1;
  EXPECT_FALSE(check.acceptEcho(kHere, echo.data(), echo.size(), t));
  EXPECT_FALSE(check.passed(kHere, t));
}

TEST(AddressCheck, APassIsKeptForAWhileAndTheListIsBounded) {
  AddressCheck check;
  const std::uint32_t t = 1000;
  std::vector<std::uint8_t> echo = answer(check, kHere, t);
  ASSERT_TRUE(check.acceptEcho(kHere, echo.data(), echo.size(), t));
  EXPECT_TRUE(check.passed(kHere, t + AddressCheck::PASS_KEPT_MS));
  EXPECT_FALSE(check.passed(kHere, t + AddressCheck::PASS_KEPT_MS + 1));
  // As many other sources as the list holds push the first one out.
  for (std::size_t i = 0; i < AddressCheck::MAX_PASSED; ++i) {
    // Ports from 50000 up never equal kHere's 40000, so each is a new source; with kHere that is
    // one more than MAX_PASSED.
    const SourceAddress from{kHere.host, static_cast<std::uint16_t>(50000 + i)};
    echo = answer(check, from, t);
    ASSERT_TRUE(check.acceptEcho(from, echo.data(), echo.size(), t));
  }
  // Asked at t, when no pass has aged, so the bound decides and not expiry.
  EXPECT_FALSE(check.passed(kHere, t));
  EXPECT_TRUE(check.passed(SourceAddress{kHere.host, 50000}, t));
}

}  // namespace
