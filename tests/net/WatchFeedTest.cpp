// The frames a host sends its watchers and the watcher's reading of the server: the batching
// (in order, SEND_EVERY at a time, at most MOST_PER_BATCH, the rest at the end), the frames'
// bytes, and a watcher's feed refusing what no server may send and ending with clear words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/FrameBatcher.h"
#include "net/OnlineRunner.h"
#include "net/PeerLink.h"
#include "net/WatchFeed.h"

namespace {

// Follows match frames from a host to a watcher: FrameBatcher groups the players' inputs into
// batches, the frame pair codec turns them into bytes and back, and WatchFeed takes room messages
// one by one until it ends. Inputs are computed from the frame number, so a test can work out
// again what frame f must hold instead of storing it. Small builders make the room messages that
// the feed tests string together. Order matters throughout: frames count up from 1 without gaps,
// and the feed wants WATCHING, then one session, then frames.
FramePair pairOf(long frame) {
  return {PlayerInput{static_cast<std::uint16_t>(frame & BUTTON_MASK), static_cast<std::uint16_t>((frame * 7) & BUTTON_MASK)},
          PlayerInput{static_cast<std::uint16_t>((frame * 3) & BUTTON_MASK), static_cast<std::uint16_t>(frame % 2)}};
}

TEST(FrameBatcher, FramesGoOutOnceInOrderInBatchesOfAFewAndTheRestAtTheEnd) {
  struct Case {
    long frames;                     // added one by one, a take after each
    std::vector<std::uint32_t> firsts;  // the batches' first frames, the final take(all) included
    std::vector<std::size_t> counts;
  };
  // With ten frames, the takes after frames 4 and 8 give batches starting at 1 and 5. Frames 9 and
  // 10 are too few for a batch and come out only when the last take passes true, hence the first
  // frame 9 and the count 2.
  const Case cases[] = {
      {3, {1}, {3}},                   // too few for a batch until the end
      {4, {1}, {4}},
      {10, {1, 5, 9}, {4, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    FrameBatcher batcher;
    std::vector<FrameBatch> batches;
    FrameBatch batch;
    for (long f = 1; f <= c.frames; ++f) {
      ASSERT_TRUE(batcher.add(f, pairOf(f)));
      while (batcher.take(batch, false)) batches.push_back(batch);
    }
    while (batcher.take(batch, true)) batches.push_back(batch);
    // Checked with ASSERT before the loop, because the loop indexes firsts and counts by batch
    // number and an extra batch would read past their ends.
    ASSERT_EQ(batches.size(), c.firsts.size());
    std::vector<FramePair> all;
    for (size_t i = 0; i < batches.size(); ++i) {
      EXPECT_EQ(batches[i].first_frame, c.firsts[i]);
      std::vector<FramePair> got;
      ASSERT_TRUE(decodeFramePairs(batches[i].payload.data(), batches[i].payload.size(), got));
      EXPECT_EQ(got.size(), c.counts[i]);
      all.insert(all.end(), got.begin(), got.end());
    }
    ASSERT_EQ(all.size(), static_cast<size_t>(c.frames));
    // Frames start at 1 and the vector at 0, so frame f sits at f - 1. Comparing the joined
    // batches shows that no frame was lost, doubled or swapped between two of them.
    for (long f = 1; f <= c.frames; ++f) EXPECT_TRUE(all[static_cast<size_t>(f - 1)] == pairOf(f)) << f;
  }
}

// All 150 frames are added before the first take, so full batches of 64 start at 1 and 65. The
// third starts at 129, where 22 frames are left, enough to go without asking for all.
TEST(FrameBatcher, ABacklogGoesInMessagesOfAtMostSixtyFourAndAFrameOutOfOrderIsRefused) {
  FrameBatcher batcher;
  for (long f = 1; f <= 150; ++f) ASSERT_TRUE(batcher.add(f, pairOf(f)));
  FrameBatch batch;
  std::vector<std::uint32_t> firsts;
  while (batcher.take(batch, false)) {
    firsts.push_back(batch.first_frame);
    // The payload holds a fixed number of bytes for each frame, so its size bounds the frame count
    // without decoding it.
    EXPECT_LE(batch.payload.size(), FRAME_PAIR_BYTES * FrameBatcher::MOST_PER_BATCH);
  }
  EXPECT_EQ(firsts, (std::vector<std::uint32_t>{1, 65, 129}));
  // Only 151 could follow here. Taking the batches does not restart the numbering, and a refused
  // add leaves lastAdded at 150.
  EXPECT_FALSE(batcher.add(150, pairOf(150)));  // again
  EXPECT_FALSE(batcher.add(152, pairOf(152)));  // a gap
  EXPECT_EQ(batcher.lastAdded(), 150);
}

TEST(FrameBatcher, TheBytesAreBigEndianAndAnythingElseIsRefused) {
  // One frame takes eight bytes: two 16-bit values for player one, then two for player two, high
  // byte first, so 0x0102 becomes 01 02.
  const std::vector<std::uint8_t> bytes = encodeFramePairs({FramePair{PlayerInput{0x0102, 0x0003}, PlayerInput{0x0400, 0}}});
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x01, 0x02, 0x00, 0x03, 0x04, 0x00, 0x00, 0x00}));
  std::vector<FramePair> out;
  EXPECT_FALSE(decodeFramePairs(bytes.data(), 7, out));  // not whole frames
  const std::vector<std::uint8_t> no_button = {0x80, 0x00, 0, 0, 0, 0, 0, 0};  // a bit no player has
  EXPECT_FALSE(decodeFramePairs(no_button.data(), no_button.size(), out));
  EXPECT_TRUE(out.empty());
}

RoomMessage message(RoomType type) {
  RoomMessage m;
  m.type = type;
  return m;
}

// Makes one message of count consecutive frames from first: frames(6, 3) carries 6, 7 and 8. A
// first that does not follow the last frame sent makes a gap or a repeat.
RoomMessage frames(std::uint32_t first, long count) {
  RoomMessage m = message(RoomType::FRAMES);
  m.first_frame = first;
  std::vector<FramePair> pairs;
  for (long i = 0; i < count; ++i) pairs.push_back(pairOf(first + i));
  m.payload = encodeFramePairs(pairs);
  return m;
}

RoomMessage session() {
  RoomMessage m = message(RoomType::SESSION);
  m.payload = {'#', ' ', 'x'};
  return m;
}

TEST(WatchFeed, FramesFollowTheSessionInOrderAndTheirKeysAreTheMatchKeys) {
  WatchFeed feed("KQ7MP");
  RoomMessage watching = message(RoomType::WATCHING);
  watching.watchers = 2;
  feed.onMessage(watching);
  EXPECT_EQ(feed.state(), WatchFeed::State::WATCHING);
  EXPECT_EQ(feed.watchers(), 2);
  feed.onMessage(session());
  feed.onMessage(frames(1, 5));
  feed.onMessage(frames(6, 3));
  ASSERT_EQ(feed.frames(), 8);
  EXPECT_EQ(feed.session(), "# x");
  for (long f = 1; f <= 8; ++f) {
    std::vector<df::KeyInput> expected;
    // Keys come from comparing a frame's inputs with those of the frame before. Frame 1 has none
    // before it, so it is compared with an empty pair, as if nothing had been held.
    const FramePair before = f > 1 ? pairOf(f - 1) : FramePair{};
    matchKeys(before.one, pairOf(f).one, before.two, pairOf(f).two, expected);
    std::vector<df::KeyInput> got;
    feed.keysOf(f, got);
    ASSERT_EQ(got.size(), expected.size()) << f;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(got[k].key == expected[k].key && got[k].action == expected[k].action);
  }
  RoomMessage left = message(RoomType::PEER_LEFT);
  left.close_code = CLOSE_DONE;
  feed.onMessage(left);
  EXPECT_EQ(feed.state(), WatchFeed::State::ENDED);
  EXPECT_TRUE(feed.matchOver());
  EXPECT_EQ(feed.endStatus(), ONLINE_DONE);
  EXPECT_EQ(feed.endText(), "the match is over (room KQ7MP, 8 frames)");
  feed.onMessage(frames(9, 1));  // nothing after the end
  EXPECT_EQ(feed.frames(), 8);
}

TEST(WatchFeed, WhatNoServerMaySendAndEveryOtherEndingEndsWithItsStatusAndWords) {
  struct Case {
    const char* name;
    std::vector<RoomMessage> messages;
    int status;
    const char* text;
    long frames;
  };
  RoomMessage refused = message(RoomType::REFUSED);
  refused.refusal = RoomRefusal::UNKNOWN;
  RoomMessage full = refused;
  full.refusal = RoomRefusal::WATCHERS_FULL;
  RoomMessage too_long = refused;
  too_long.refusal = RoomRefusal::TOO_LONG;
  // The same message ends the feed in two ways: after frames it is a lost connection that names
  // the last frame, while before the session it means that the room closed without a match.
  RoomMessage lost = message(RoomType::PEER_LEFT);
  lost.close_code = CLOSE_LOST;
  const RoomMessage watching = message(RoomType::WATCHING);
  // In the gap case frames 1 and 2 are taken, so 3 is due; frame 4 ends the feed and is not
  // counted, which leaves frames() at 2.
  const Case cases[] = {
      {"unknown room", {refused}, ONLINE_NO_CONNECTION, "cannot watch room KQ7MP: no such room", 0},
      {"no watcher more", {full}, ONLINE_NO_CONNECTION, "cannot watch room KQ7MP: this match has all the watchers", 0},
      {"too long to show", {watching, too_long}, ONLINE_NO_CONNECTION, "cannot watch room KQ7MP: this match has run too long",
       0},
      {"a session before WATCHING", {session()}, ONLINE_PEER_GONE, "the server sent a session before", 0},
      {"frames before the session", {watching, frames(1, 2)}, ONLINE_PEER_GONE, "the server sent frames before", 0},
      {"a gap", {watching, session(), frames(1, 2), frames(4, 1)}, ONLINE_PEER_GONE,
       "the server sent frame 4 after frame 2", 2},
      {"frames again", {watching, session(), frames(1, 2), frames(2, 1)}, ONLINE_PEER_GONE,
       "the server sent frame 2 after frame 2", 2},
      {"a second session", {watching, session(), session()}, ONLINE_PEER_GONE, "the server sent a second session", 0},
      {"the players lost", {watching, session(), frames(1, 3), lost}, ONLINE_PEER_GONE,
       "the players' connection was lost at frame 3", 3},
      {"the server closing", {watching, session(), message(RoomType::GOODBYE)}, ONLINE_PEER_GONE,
       "the server closed while watching", 0},
      {"the room gone before its match", {watching, lost}, ONLINE_NO_CONNECTION,
       "room KQ7MP closed before its match began", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatchFeed feed("KQ7MP");
    for (const RoomMessage& m : c.messages) feed.onMessage(m);
    EXPECT_EQ(feed.state(), WatchFeed::State::ENDED);
    EXPECT_EQ(feed.endStatus(), c.status);
    // The expected words need only occur somewhere in the text, since some cases give just a part
    // of it.
    EXPECT_NE(feed.endText().find(c.text), std::string::npos) << feed.endText();
    EXPECT_EQ(feed.frames(), c.frames);
  }
  // No message came before the server was gone, so this counts as never having connected, and the
  // text names the server it was given.
  WatchFeed never("KQ7MP");
  never.onServerGone(false, "192.0.2.7:7780");
  EXPECT_EQ(never.endStatus(), ONLINE_NO_CONNECTION);
  EXPECT_NE(never.endText().find("cannot reach the server 192.0.2.7:7780"), std::string::npos);
}

}  // namespace
