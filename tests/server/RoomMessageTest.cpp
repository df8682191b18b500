// The room codec: every message and the punch survive a round trip, and the decoder refuses
// each way a datagram can be wrong; room codes keep to their alphabet and are not predictable.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "protocol/RoomCode.h"
#include "protocol/RoomMessage.h"

namespace {

RoomMessage roundTrip(const RoomMessage& m) {
  const std::vector<std::uint8_t> bytes = encodeRoomMessage(m);
  RoomMessage out;
  std::string reason;
  EXPECT_TRUE(decodeRoomMessage(bytes.data(), bytes.size(), out, reason)) << reason;
  EXPECT_EQ(encodeRoomMessage(out), bytes);
  return out;
}

std::vector<std::uint8_t> bytesOf(RoomType type, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> b = {'P', 'N', 'R', 'M', ROOM_PROTOCOL_VERSION, static_cast<std::uint8_t>(type)};
  for (std::uint8_t byte : body) b.push_back(byte);
  return b;
}

TEST(RoomMessage, EveryFieldSurvivesTheRoundTrip) {
  RoomMessage join;
  join.type = RoomType::JOIN;
  join.code = "KQ7MP";
  join.no_direct = true;
  join.local = {0x0A000102, 40000};
  RoomMessage j = roundTrip(join);
  EXPECT_EQ(j.code, "KQ7MP");
  EXPECT_TRUE(j.no_direct);
  EXPECT_EQ(j.local, join.local);

  RoomMessage paired;
  paired.type = RoomType::PAIRED;
  paired.role = RoomRole::GUEST;
  paired.token = 0x0123456789ABCDEFull;
  paired.seen = {0xC0000201, 7000};
  paired.local = {0xC0A80005, 7001};
  RoomMessage p = roundTrip(paired);
  EXPECT_EQ(p.role, RoomRole::GUEST);
  EXPECT_EQ(p.token, paired.token);
  EXPECT_EQ(p.seen, paired.seen);
  EXPECT_EQ(p.local, paired.local);
  EXPECT_FALSE(p.no_direct);

  RoomMessage data;
  data.type = RoomType::DATA;
  data.payload.assign(MAX_RELAY_PAYLOAD, 0xAB);
  EXPECT_EQ(roundTrip(data).payload, data.payload);

  RoomMessage left;
  left.type = RoomType::PEER_LEFT;
  left.close_code = 3;
  EXPECT_EQ(roundTrip(left).close_code, 3u);

  RoomMessage refused;
  refused.type = RoomType::REFUSED;
  refused.refusal = RoomRefusal::EXPIRED;
  EXPECT_EQ(roundTrip(refused).refusal, RoomRefusal::EXPIRED);

  RoomMessage create;  // a browser reports no address
  EXPECT_FALSE(roundTrip(create).local.present());
}

TEST(RoomMessage, WatchingMessagesSurviveTheRoundTrip) {
  RoomMessage watch;
  watch.type = RoomType::WATCH;
  watch.code = "KQ7MP";
  EXPECT_EQ(roundTrip(watch).code, "KQ7MP");

  RoomMessage watching;
  watching.type = RoomType::WATCHING;
  watching.code = "ZZ9AB";
  watching.watchers = 0xBEEF;
  const RoomMessage w = roundTrip(watching);
  EXPECT_EQ(w.code, "ZZ9AB");
  EXPECT_EQ(w.watchers, 0xBEEF);

  RoomMessage watchers;
  watchers.type = RoomType::WATCHERS;
  watchers.watchers = 513;
  EXPECT_EQ(roundTrip(watchers).watchers, 513);

  for (RoomType t : {RoomType::PING, RoomType::PONG}) {
    RoomMessage ping;
    ping.type = t;
    ping.stamp = 0xFEDCBA98u;
    EXPECT_EQ(roundTrip(ping).stamp, 0xFEDCBA98u);
  }

  RoomMessage session;
  session.type = RoomType::SESSION;
  for (std::size_t i = 0; i < MAX_SESSION_PAYLOAD; ++i) session.payload.push_back(static_cast<std::uint8_t>(i * 7));
  EXPECT_EQ(roundTrip(session).payload, session.payload);

  RoomMessage frames;
  frames.type = RoomType::FRAMES;
  frames.first_frame = 0xFFFFFFFFu - (MAX_FRAMES_PER_MESSAGE - 1);  // the very last frames there are
  for (std::size_t i = 0; i < MAX_FRAMES_PER_MESSAGE * FRAME_BYTES; ++i) {
    frames.payload.push_back(static_cast<std::uint8_t>(i));
  }
  const RoomMessage f = roundTrip(frames);
  EXPECT_EQ(f.first_frame, frames.first_frame);
  EXPECT_EQ(f.payload, frames.payload);
  EXPECT_EQ(f.frameCount(), MAX_FRAMES_PER_MESSAGE);
}

TEST(RoomMessage, EncoderKeepsPayloadsWithinTheirBounds) {
  // What an encoder is handed beyond a message's bound is cut, so it never sends what the other
  // side refuses; frames are cut to whole frames.
  struct Case {
    RoomType type;
    std::size_t given;
    std::size_t sent;
  };
  const Case cases[] = {
      {RoomType::DATA, MAX_RELAY_PAYLOAD + 5, MAX_RELAY_PAYLOAD},
      {RoomType::SESSION, MAX_SESSION_PAYLOAD + 1, MAX_SESSION_PAYLOAD},
      {RoomType::FRAMES, (MAX_FRAMES_PER_MESSAGE + 3) * FRAME_BYTES, MAX_FRAMES_PER_MESSAGE * FRAME_BYTES},
      {RoomType::FRAMES, 3 * FRAME_BYTES + 5, 3 * FRAME_BYTES},
  };
  for (const Case& c : cases) {
    RoomMessage m;
    m.type = c.type;
    m.first_frame = 1;
    m.payload.assign(c.given, 0x5A);
    EXPECT_EQ(roundTrip(m).payload.size(), c.sent) << static_cast<int>(c.type) << " given " << c.given;
  }
}

TEST(RoomMessage, RefusesEveryMalformedDatagram) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> other_version = bytesOf(RoomType::CREATE, {0, 0});
  other_version[4] = ROOM_PROTOCOL_VERSION + 1;
  std::vector<std::uint8_t> too_long = bytesOf(RoomType::DATA, {});
  too_long.resize(too_long.size() + MAX_RELAY_PAYLOAD + 1, 1);
  std::vector<std::uint8_t> session_too_long = bytesOf(RoomType::SESSION, {});
  session_too_long.resize(session_too_long.size() + MAX_SESSION_PAYLOAD + 1, 'a');
  // FRAMES: first_frame (little-endian), then `bytes` of frames.
  const auto framesOf = [](std::uint32_t first, std::size_t bytes) {
    std::vector<std::uint8_t> b = bytesOf(RoomType::FRAMES, {});
    for (int shift = 0; shift < 32; shift += 8) b.push_back(static_cast<std::uint8_t>(first >> shift));
    b.resize(b.size() + bytes, 0);
    return b;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not ours", {'X', 'N', 'R', 'M', 1, 1, 0, 0}},
      {"another version", other_version},
      {"no type", {'P', 'N', 'R', 'M', ROOM_PROTOCOL_VERSION}},
      {"unknown type", bytesOf(static_cast<RoomType>(99), {})},
      {"create cut short", bytesOf(RoomType::CREATE, {0})},
      {"unknown flag", bytesOf(RoomType::CREATE, {2, 0})},
      {"unknown address family", bytesOf(RoomType::CREATE, {0, 6})},
      {"address without a port", bytesOf(RoomType::CREATE, {0, 4, 1, 0, 0, 10, 0, 0})},
      {"bytes after", bytesOf(RoomType::CREATE, {0, 0, 0})},
      {"code with a look-alike O", bytesOf(RoomType::JOIN, {'K', 'Q', 'O', 'M', 'P', 0, 0})},
      {"code with a 1", bytesOf(RoomType::JOIN, {'K', 'Q', '1', 'M', 'P', 0, 0})},
      {"lower-case code", bytesOf(RoomType::JOIN, {'k', 'q', '7', 'm', 'p', 0, 0})},
      {"code with a zero byte", bytesOf(RoomType::JOIN, {'K', 'Q', 0, 'M', 'P', 0, 0})},
      {"join cut short", bytesOf(RoomType::JOIN, {'K', 'Q', '7'})},
      {"unknown refusal", bytesOf(RoomType::REFUSED, {0})},
      {"refusal past the last", bytesOf(RoomType::REFUSED, {static_cast<std::uint8_t>(RoomRefusal::TOO_LONG) + 1})},
      {"unknown role", bytesOf(RoomType::PAIRED, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"empty data", bytesOf(RoomType::DATA, {})},
      {"data too long", too_long},
      {"relay order with a body", bytesOf(RoomType::USE_RELAY, {0})},
      {"watch cut short", bytesOf(RoomType::WATCH, {'K', 'Q', '7', 'M'})},
      {"watch with a bad code", bytesOf(RoomType::WATCH, {'K', 'Q', 'O', 'M', 'P'})},
      {"watch with bytes after", bytesOf(RoomType::WATCH, {'K', 'Q', '7', 'M', 'P', 0})},
      {"watching without its count", bytesOf(RoomType::WATCHING, {'K', 'Q', '7', 'M', 'P', 1})},
      {"watchers cut short", bytesOf(RoomType::WATCHERS, {1})},
      {"watchers with bytes after", bytesOf(RoomType::WATCHERS, {1, 0, 0})},
      {"ping cut short", bytesOf(RoomType::PING, {1, 2, 3})},
      {"pong with bytes after", bytesOf(RoomType::PONG, {1, 2, 3, 4, 5})},
      {"empty session", bytesOf(RoomType::SESSION, {})},
      {"session too long", session_too_long},
      {"frames without a first frame", bytesOf(RoomType::FRAMES, {1, 0})},
      {"frames with no frame", framesOf(1, 0)},
      {"frames from frame 0", framesOf(0, FRAME_BYTES)},
      {"part of a frame", framesOf(1, FRAME_BYTES + 3)},
      {"frames too many", framesOf(1, (MAX_FRAMES_PER_MESSAGE + 1) * FRAME_BYTES)},
      {"frames past the last number", framesOf(0xFFFFFFFFu, 2 * FRAME_BYTES)},
  };
  for (const Case& c : cases) {
    RoomMessage m;
    std::string reason;
    EXPECT_FALSE(decodeRoomMessage(c.bytes.data(), c.bytes.size(), m, reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
  }
  EXPECT_TRUE(isOtherRoomVersion(other_version.data(), other_version.size()));
  const std::vector<std::uint8_t> ours = bytesOf(RoomType::CREATE, {0, 0});
  EXPECT_FALSE(isOtherRoomVersion(ours.data(), ours.size()));
}

TEST(RoomMessage, EveryRefusalSaysSomethingOfItsOwn) {
  std::set<std::string> texts;
  for (int r = static_cast<int>(RoomRefusal::UNKNOWN); r <= static_cast<int>(RoomRefusal::TOO_LONG); ++r) {
    const std::string text = roomRefusalText(static_cast<RoomRefusal>(r));
    EXPECT_NE(text, roomRefusalText(static_cast<RoomRefusal>(0))) << r;
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(RoomRefusal::TOO_LONG));
}

TEST(RoomMessage, PunchRoundTripAndRefusals) {
  RoomPunch punch;
  punch.from = RoomRole::GUEST;
  punch.heard = true;
  punch.token = 42;
  std::vector<std::uint8_t> bytes = encodeRoomPunch(punch);
  RoomPunch out;
  ASSERT_TRUE(decodeRoomPunch(bytes.data(), bytes.size(), out));
  EXPECT_EQ(out.from, RoomRole::GUEST);
  EXPECT_TRUE(out.heard);
  EXPECT_EQ(out.token, 42u);
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(decodeRoomPunch(bytes.data(), cut, out));
  std::vector<std::uint8_t> bad_role = bytes;
  bad_role[5] = 0;
  EXPECT_FALSE(decodeRoomPunch(bad_role.data(), bad_role.size(), out));
  std::vector<std::uint8_t> bad_heard = bytes;
  bad_heard[6] = 2;
  EXPECT_FALSE(decodeRoomPunch(bad_heard.data(), bad_heard.size(), out));
  bytes.push_back(0);
  EXPECT_FALSE(decodeRoomPunch(bytes.data(), bytes.size(), out));
  // A room message is no punch.
  const std::vector<std::uint8_t> message = encodeRoomMessage(RoomMessage());
  EXPECT_FALSE(decodeRoomPunch(message.data(), message.size(), out));
}

TEST(RoomCode, AlphabetHasNoLookAlikesAndCodesUseAllOfIt) {
  for (char c : std::string("0O1IL")) EXPECT_EQ(std::strchr(ROOM_CODE_ALPHABET, c), nullptr) << c;
  std::set<std::string> codes;
  std::set<char> letters;
  for (int i = 0; i < 2000; ++i) {
    const std::string code = newRoomCode();
    EXPECT_TRUE(isRoomCode(code)) << code;
    codes.insert(code);
    letters.insert(code.begin(), code.end());
  }
  // 2,000 draws from 31^5 codes repeat one about once in 14 runs; three repeats (about once
  // in 17,000) point to a generator that is not uniform.
  EXPECT_GE(codes.size(), 1998u);
  EXPECT_EQ(letters.size(), std::strlen(ROOM_CODE_ALPHABET));
}

TEST(RoomCode, TypedCodesAreUpperCasedAndChecked) {
  struct Case {
    const char* typed;
    const char* code;  // null: refused
  };
  const Case cases[] = {{"kq7mp", "KQ7MP"}, {"KQ7MP", "KQ7MP"}, {"kq7m", nullptr},  {"kq7mpp", nullptr},
                        {"kq0mp", nullptr}, {"kqlmp", nullptr}, {"kq mp", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    std::string code = "unchanged";
    EXPECT_EQ(normalRoomCode(c.typed, code), c.code != nullptr) << c.typed;
    EXPECT_EQ(code, c.code != nullptr ? c.code : "unchanged") << c.typed;
  }
}

}  // namespace
