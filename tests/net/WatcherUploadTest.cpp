// The host's messages for the server's watchers: one session, and only after it the frames, in
// order and in batches, each a message the server's codec takes; what the server would refuse
// (an empty or oversized session, frames out of order) never leaves the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/WatcherUpload.h"
#include "protocol/RoomMessage.h"

namespace {

FramePair keysOf(long frame) {
  return {PlayerInput{static_cast<std::uint16_t>(frame & BUTTON_MASK), 0},
          PlayerInput{static_cast<std::uint16_t>((frame * 5) & BUTTON_MASK), 0}};
}

// The message as the server reads it off the wire.
RoomMessage overTheWire(const RoomMessage& m) {
  const std::vector<std::uint8_t> bytes = encodeRoomMessage(m);
  RoomMessage read;
  std::string reason;
  EXPECT_TRUE(decodeRoomMessage(bytes.data(), bytes.size(), read, reason)) << reason;
  return read;
}

std::vector<RoomMessage> drain(WatcherUpload& upload, bool all) {
  std::vector<RoomMessage> out;
  RoomMessage m;
  while (upload.next(m, all)) out.push_back(overTheWire(m));
  return out;
}

TEST(WatcherUpload, TheSessionGoesOnceThenEveryFrameInOrderAsTheServerReadsThem) {
  WatcherUpload upload("test");
  upload.add(1, keysOf(1));  // before the session: the server would have nowhere to put it
  EXPECT_TRUE(drain(upload, true).empty());

  RoomMessage session;
  ASSERT_TRUE(upload.session("seed 7\nversion 1\n", session));
  const RoomMessage read = overTheWire(session);
  EXPECT_EQ(read.type, RoomType::SESSION);
  EXPECT_EQ(std::string(read.payload.begin(), read.payload.end()), "seed 7\nversion 1\n");
  RoomMessage again;
  EXPECT_FALSE(upload.session("seed 8\n", again)) << "a second session is a bad message to the server";

  std::vector<FramePair> sent;
  for (long f = 1; f <= 10; ++f) {
    upload.add(f, keysOf(f));
    for (const RoomMessage& m : drain(upload, false)) {
      EXPECT_EQ(m.type, RoomType::FRAMES);
      EXPECT_EQ(m.first_frame, sent.size() + 1);
      std::vector<FramePair> keys;
      ASSERT_TRUE(decodeFramePairs(m.payload.data(), m.payload.size(), keys));
      sent.insert(sent.end(), keys.begin(), keys.end());
    }
  }
  EXPECT_LT(sent.size(), 10U) << "the last frames wait for a batch's worth";
  for (const RoomMessage& m : drain(upload, true)) {
    std::vector<FramePair> keys;
    ASSERT_TRUE(decodeFramePairs(m.payload.data(), m.payload.size(), keys));
    sent.insert(sent.end(), keys.begin(), keys.end());
  }
  ASSERT_EQ(sent.size(), 10U);
  for (long f = 1; f <= 10; ++f) EXPECT_TRUE(sent[static_cast<size_t>(f - 1)] == keysOf(f)) << f;
}

TEST(WatcherUpload, WhatTheServerWouldRefuseIsNeverSent) {
  {
    WatcherUpload upload("test");
    RoomMessage m;
    EXPECT_FALSE(upload.session("", m));
    EXPECT_FALSE(upload.session(std::string(MAX_SESSION_PAYLOAD + 1, 'x'), m));
    EXPECT_FALSE(upload.sessionSent());
    upload.add(1, keysOf(1));
    EXPECT_TRUE(drain(upload, true).empty());
    EXPECT_TRUE(upload.session(std::string(MAX_SESSION_PAYLOAD, 'x'), m)) << "the largest that fits";
  }
  {
    WatcherUpload upload("test");
    RoomMessage m;
    ASSERT_TRUE(upload.session("seed 1\n", m));
    upload.add(1, keysOf(1));
    upload.add(3, keysOf(3));  // frame 2 is missing: the server would refuse this and all after
    EXPECT_FALSE(upload.sessionSent());
    upload.add(2, keysOf(2));
    EXPECT_TRUE(drain(upload, true).empty());
  }
}

}  // namespace
