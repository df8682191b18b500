// The room links' shared handshake, message by message: what each side does with each message
// in each state, and that nothing out of place or malformed moves it on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/LinkHandshake.h"

namespace {

std::vector<std::uint8_t> bytesOf(const NetMessage& m) { return encodeMessage(m); }

// Differs from a default hello in the data digest alone, so a refusal can only come from that
// field.
NetHello otherData() {
  NetHello h;
  h.data_digest = 99;
  return h;
}

// Each row hands one encoded message to a handshake of its own and checks the outcome, the start
// of the reason, the replies in order and whether inputs can be taken afterwards.
TEST(LinkHandshake, EachMessageInEachStateAsksTheLinkForOneThing) {
  NetInputs inputs;
  inputs.inputs.assign(2, PlayerInput{});
  const struct {
    const char* what;
    bool host;
    NetMessage message;
    LinkState state;
    LinkHandshake::Outcome outcome;
    std::vector<NetType> replies;
    const char* reason;  // the start of what the player is told
  } cases[] = {
      {"host: a matching hello", true, helloMessage(NetHello{}), LinkState::HANDSHAKE,
       LinkHandshake::Outcome::WELCOMED, {NetType::HELLO, NetType::WELCOME}, ""},
      {"host: another data set", true, helloMessage(otherData()), LinkState::HANDSHAKE,
       LinkHandshake::Outcome::REFUSING, {NetType::REFUSE}, "refused: the other player's data files"},
      {"host: a hello once connected", true, helloMessage(NetHello{}), LinkState::CONNECTED,
       LinkHandshake::Outcome::DROPPED, {}, ""},
      {"host: a welcome", true, welcomeMessage(5), LinkState::HANDSHAKE, LinkHandshake::Outcome::DROPPED, {}, ""},
      {"guest: the host's hello", false, helloMessage(NetHello{}), LinkState::HANDSHAKE,
       LinkHandshake::Outcome::NONE, {}, ""},
      {"guest: the welcome", false, welcomeMessage(5), LinkState::HANDSHAKE, LinkHandshake::Outcome::CONNECTED, {},
       ""},
      {"guest: a second welcome", false, welcomeMessage(6), LinkState::CONNECTED, LinkHandshake::Outcome::DROPPED,
       {}, ""},
      {"guest: refused", false, refuseMessage(RefuseReason::GAME_VERSION), LinkState::HANDSHAKE,
       LinkHandshake::Outcome::REFUSED, {}, "refused: the other player has another version"},
      {"inputs before the welcome", false, inputsMessage(inputs), LinkState::HANDSHAKE,
       LinkHandshake::Outcome::DROPPED, {}, ""},
      {"inputs once connected", true, inputsMessage(inputs), LinkState::CONNECTED, LinkHandshake::Outcome::NONE, {},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The link's state is an argument to receive, so a row can ask about CONNECTED without playing
    // the messages that lead there. Guests get the seed 1234 too, which the welcome row needs.
    LinkHandshake talk(NetHello{}, c.host, 1234);
    const std::vector<std::uint8_t> bytes = bytesOf(c.message);
    std::string reason;
    EXPECT_EQ(talk.receive(bytes.data(), bytes.size(), c.state, reason), c.outcome);
    // rfind from position 0 is a "starts with" test. An empty expected reason matches any text, so
    // those rows check nothing about the wording.
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    std::vector<NetType> replies;
    for (const NetMessage& m : talk.replies()) replies.push_back(m.type);
    // Order counts: a welcomed guest must get HELLO and then WELCOME, which is why the seed is
    // looked for in reply 1.
    EXPECT_EQ(replies, c.replies);
    if (c.outcome == LinkHandshake::Outcome::WELCOMED) {
      EXPECT_EQ(talk.replies()[1].seed, 1234u);
    }
    if (c.outcome == LinkHandshake::Outcome::CONNECTED) {
      // 5 is the seed carried by the welcome; 1234 here would mean the guest kept its own
      // constructor argument.
      EXPECT_EQ(talk.seed(), 5u);
    }
    NetInputs taken;
    // True for the last row only. Inputs that came before the welcome are dropped, and must not be
    // left waiting to be taken later.
    EXPECT_EQ(talk.takeInputs(taken), c.message.type == NetType::INPUTS && c.outcome == LinkHandshake::Outcome::NONE);
  }
}

TEST(LinkHandshake, AGuestKnowsNoSeedUntilWelcomedAndGarbageSaysWhyItWasDropped) {
  LinkHandshake guest(NetHello{}, false, 1234);
  EXPECT_EQ(guest.seed(), 0u) << "the seed is the host's to give";
  const std::uint8_t garbage[] = {0xff, 0x00, 0x13};
  std::string reason;
  EXPECT_EQ(guest.receive(garbage, sizeof garbage, LinkState::HANDSHAKE, reason), LinkHandshake::Outcome::DROPPED);
  EXPECT_FALSE(reason.empty());
  // Dropping garbage leaves the guest still able to give its hello.
  EXPECT_EQ(guest.hello().type, NetType::HELLO);
}

}  // namespace
