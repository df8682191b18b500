// The wire format: every message survives encoding and decoding unchanged, and every way a
// datagram can be wrong (length, type, key codes, frames, text) is refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NetMessage.h"

namespace {

std::vector<std::uint8_t> bytesOf(const NetMessage& m) { return encodeMessage(m); }

// A full message in which the frame fields all differ, so a decoder that swaps two of them is
// caught. The negative advantage tests the sign, and the checksum's eight different bytes test
// their order. The damaged messages below rely on it having exactly three inputs.
NetMessage inputsMessage() {
  NetMessage m;
  m.type = NetType::INPUTS;
  m.inputs.first_frame = 41;
  m.inputs.inputs = {{0x001, 0}, {0x003, 0x004}, {BUTTON_MASK, BUTTON_MASK}};
  m.inputs.advantage = -250;
  m.inputs.ack = 39;
  m.inputs.frame = 40;
  m.inputs.checked_frame = 38;
  m.inputs.checksum = 0x0123456789abcdefull;
  return m;
}

TEST(NetMessage, EveryTypeDecodesToWhatWasEncoded) {
  NetMessage hello;
  hello.type = NetType::HELLO;
  hello.hello.data_digest = 0xfeedfacecafebeefull;
  NetMessage welcome;
  welcome.type = NetType::WELCOME;
  // Above 2147483647, so a seed passed through a signed 32-bit number would not come back the
  // same.
  welcome.seed = 4000000000u;
  NetMessage refuse;
  refuse.type = NetType::REFUSE;
  refuse.refuse = RefuseReason::FULL;
  // No inputs at all is a valid packet: the count is 0 and the other fields still travel.
  NetMessage empty_inputs;
  empty_inputs.type = NetType::INPUTS;

  // Every field is compared for every type, including those the type does not carry, which must
  // come back with their defaults.
  for (const NetMessage& m : {hello, welcome, refuse, inputsMessage(), empty_inputs}) {
    const std::vector<std::uint8_t> bytes = bytesOf(m);
    NetMessage back;
    std::string reason;
    ASSERT_TRUE(decodeMessage(bytes.data(), bytes.size(), back, reason)) << reason;
    EXPECT_EQ(back.type, m.type);
    EXPECT_EQ(back.hello.protocol, m.hello.protocol);
    EXPECT_EQ(back.hello.game_version, m.hello.game_version);
    EXPECT_EQ(back.hello.data_digest, m.hello.data_digest);
    EXPECT_EQ(back.seed, m.seed);
    EXPECT_EQ(back.refuse, m.refuse);
    EXPECT_EQ(back.inputs.first_frame, m.inputs.first_frame);
    EXPECT_EQ(back.inputs.inputs, m.inputs.inputs);
    EXPECT_EQ(back.inputs.advantage, m.inputs.advantage);
    EXPECT_EQ(back.inputs.ack, m.inputs.ack);
    EXPECT_EQ(back.inputs.frame, m.inputs.frame);
    EXPECT_EQ(back.inputs.checked_frame, m.inputs.checked_frame);
    EXPECT_EQ(back.inputs.checksum, m.inputs.checksum);
  }
}

TEST(NetMessage, AnInputPacketCarriesAtMostItsLimit) {
  NetMessage m = inputsMessage();
  // Ten too many: the encoder has to cut the list itself, since the decoder refuses a count above
  // the limit.
  m.inputs.inputs.assign(MAX_INPUTS_PER_PACKET + 10, PlayerInput{1, 0});
  const std::vector<std::uint8_t> bytes = bytesOf(m);
  NetMessage back;
  std::string reason;
  ASSERT_TRUE(decodeMessage(bytes.data(), bytes.size(), back, reason)) << reason;
  EXPECT_EQ(back.inputs.inputs.size(), static_cast<size_t>(MAX_INPUTS_PER_PACKET));
}

// Byte offsets in an INPUTS message: magic 0-3, type 4, first frame 5-8, count 9, inputs from 10,
// then the advantage (2 bytes), the acknowledged, last and checked frames (4 each), the checksum (8).
struct Damage {
  const char* name;
  std::vector<std::uint8_t> (*make)();
  // Compared as the whole text, so rewording a reason in the decoder means changing it here too.
  const char* reason;
};

// Builds new bytes on each call, so one case's damage cannot reach another.
std::vector<std::uint8_t> good() { return bytesOf(inputsMessage()); }

// A message of one type with every field left at its default.
std::vector<std::uint8_t> bytesOfEmpty(NetType type) {
  // In a HELLO the cases below use byte 7 as the length of the version text and byte 8 as its
  // first character.
  NetMessage m;
  m.type = type;
  return bytesOf(m);
}

// An INPUTS message of `count` inputs from `first`.
std::vector<std::uint8_t> inputsFrom(std::uint32_t first, int count) {
  // The other fields stay as in the good message, so only the frames can be the cause of a
  // refusal.
  NetMessage m = inputsMessage();
  m.inputs.first_frame = first;
  m.inputs.inputs.assign(static_cast<std::size_t>(count), PlayerInput{1, 0});
  return bytesOf(m);
}

// The good message has 10 + 3 * 4 + 2 + 12 + 8 = 44 bytes, numbers low byte first. Setting byte 11
// to 0x80 thus turns held keys 0x001 into 0x8001, and size - 17 is byte 27, the top byte of the
// acknowledged frame in 24-27. A count of 5 needs 20 bytes of inputs where 12 are left. A full
// packet holds 32 inputs: from 0xFFFFFFE1 the last frame wraps to 0, which would look small if
// only the wrapped sum were checked.
const Damage kDamages[] = {
    {"empty", [] { return std::vector<std::uint8_t>{}; }, "not a Pounce message"},
    {"wrong magic", [] { auto b = good(); b[0] = 'X'; return b; }, "not a Pounce message"},
    {"unknown type", [] { auto b = good(); b[4] = 99; return b; }, "unknown message type"},
    {"no type", [] { auto b = good(); b.resize(4); return b; }, "no message type"},
    {"cut short", [] { auto b = good(); b.pop_back(); return b; }, "inputs cut short"},
    {"one byte too many", [] { auto b = good(); b.push_back(0); return b; }, "bytes after the message"},
    {"count above the limit", [] { auto b = good(); b[9] = MAX_INPUTS_PER_PACKET + 1; return b; },
     "too many inputs"},
    {"count larger than the inputs sent", [] { auto b = good(); b[9] = 5; b.resize(10 + 3 * 4); return b; },
     "inputs cut short"},
    {"held key out of range", [] { auto b = good(); b[11] = 0x80; return b; }, "key code out of range"},
    {"tapped key out of range", [] { auto b = good(); b[13] = 0x10; return b; }, "key code out of range"},
    {"input frame zero", [] { auto b = good(); b[5] = b[6] = b[7] = b[8] = 0; return b; },
     "input frame out of range"},
    {"input frame far off", [] { auto b = good(); b[8] = 0x7f; return b; }, "input frame out of range"},
    {"input frames that wrap past 32 bits", [] { return inputsFrom(0xFFFFFFE1u, MAX_INPUTS_PER_PACKET); },
     "input frame out of range"},
    {"input frames that end one past the last", [] { return inputsFrom(MAX_NET_FRAME - 30, MAX_INPUTS_PER_PACKET); },
     "input frame out of range"},
    {"acknowledged frame far off", [] { auto b = good(); b[b.size() - 17] = 0xff; return b; },
     "frame out of range"},
    {"hello with an endless version",
     [] { auto b = bytesOfEmpty(NetType::HELLO); b[7] = 200; return b; },
     "hello's version text too long"},
    {"hello with a control character",
     [] { auto b = bytesOfEmpty(NetType::HELLO); b[8] = '\n'; return b; },
     "hello's version text not printable"},
    {"refusal for no known reason",
     [] { auto b = bytesOfEmpty(NetType::REFUSE); b[5] = 0; return b; },
     "unknown refusal reason"},
    {"welcome without its seed",
     [] { auto b = bytesOfEmpty(NetType::WELCOME); b.resize(7); return b; },
     "welcome cut short"},
};

TEST(NetMessage, InputsUpToTheLastFrameInRangeAreAccepted) {
  // The limit from the inside: 32 inputs from MAX_NET_FRAME - 31 end exactly on MAX_NET_FRAME. The
  // damaged case starts one frame later and is refused.
  const std::vector<std::uint8_t> bytes = inputsFrom(MAX_NET_FRAME - 31, MAX_INPUTS_PER_PACKET);
  NetMessage back;
  std::string reason;
  ASSERT_TRUE(decodeMessage(bytes.data(), bytes.size(), back, reason)) << reason;
  EXPECT_EQ(back.inputs.first_frame, MAX_NET_FRAME - 31);
}

class DamagedMessage : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedMessage, IsRefusedWithItsReason) {
  const std::vector<std::uint8_t> bytes = GetParam().make();
  NetMessage out;
  // A value set beforehand, so a decoder that fills the output before it has finished checking is
  // caught.
  out.seed = 7;
  std::string reason;
  // For the empty case the size is 0 and data() may be null, so the decoder must look at the
  // length before it reads.
  EXPECT_FALSE(decodeMessage(bytes.data(), bytes.size(), out, reason));
  EXPECT_EQ(reason, GetParam().reason);
  EXPECT_EQ(out.seed, 7u) << "a refused message leaves the output alone";
}

INSTANTIATE_TEST_SUITE_P(Wire, DamagedMessage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           std::string name;
                           // googletest allows only letters, digits and underscores in a test's
                           // name: "wrong magic" becomes "wrong_magic". Two names that differ only
                           // in their punctuation would clash.
                           for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                           return name;
                         });

TEST(NetMessage, HellosThatDifferAreRefusedForTheFirstDifference) {
  NetHello mine;
  mine.data_digest = 1;
  struct Case {
    NetHello theirs;
    bool refused;
    // Not looked at when `refused` is false; the matching case just needs some value here.
    RefuseReason reason;
  };
  NetHello same = mine;
  NetHello protocol = mine;
  protocol.protocol = NET_PROTOCOL_VERSION + 1;
  // The digest differs as well, here and in the version case, so these two show the order:
  // protocol before version, and both before the data.
  protocol.data_digest = 2;
  NetHello version = mine;
  version.game_version = "pounce 0.9";
  version.data_digest = 2;
  NetHello data = mine;
  data.data_digest = 2;
  for (const Case& c : {Case{same, false, RefuseReason::PROTOCOL}, Case{protocol, true, RefuseReason::PROTOCOL},
                        Case{version, true, RefuseReason::GAME_VERSION}, Case{data, true, RefuseReason::DATA}}) {
    // Starts as FULL, which no case expects, so a refusal that forgets to set its reason fails.
    RefuseReason reason = RefuseReason::FULL;
    EXPECT_EQ(helloMismatch(mine, c.theirs, reason), c.refused);
    if (c.refused) {
      EXPECT_EQ(reason, c.reason);
    }
  }
  // The link test looks for the same words in what a guest with other data is told.
  EXPECT_NE(refuseText(RefuseReason::DATA).find("data files"), std::string::npos);
}

}  // namespace
