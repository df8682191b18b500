// The queue of received inputs: oldest first, and a flood beyond its bound refused without
// disturbing what it already holds.
#include "net/InputQueue.h"

#include <gtest/gtest.h>

namespace {

NetInputs inputsAt(std::uint32_t frame) {
  NetInputs in;
  in.first_frame = frame;
  in.frame = frame;
  return in;
}

TEST(InputQueue, GivesInputsBackOldestFirstAndThenNothing) {
  InputQueue queue;
  NetInputs out;
  EXPECT_FALSE(queue.take(out));
  for (std::uint32_t f = 1; f <= 3; ++f) ASSERT_TRUE(queue.push(inputsAt(f)));
  for (std::uint32_t f = 1; f <= 3; ++f) {
    ASSERT_TRUE(queue.take(out));
    EXPECT_EQ(out.first_frame, f);
  }
  EXPECT_FALSE(queue.take(out));
}

TEST(InputQueue, AFullQueueRefusesMoreAndKeepsWhatItHas) {
  InputQueue queue;
  const auto bound = static_cast<std::uint32_t>(InputQueue::MAX_QUEUED_INPUTS);
  for (std::uint32_t f = 1; f <= bound; ++f) ASSERT_TRUE(queue.push(inputsAt(f)));
  EXPECT_FALSE(queue.push(inputsAt(bound + 1)));
  NetInputs out;
  ASSERT_TRUE(queue.take(out));
  EXPECT_EQ(out.first_frame, 1u);
  // Taking one makes room for one more, which comes last.
  EXPECT_TRUE(queue.push(inputsAt(bound + 2)));
  EXPECT_FALSE(queue.push(inputsAt(bound + 3)));
  std::uint32_t last = 0;
  std::size_t count = 0;
  while (queue.take(out)) {
    EXPECT_GT(out.first_frame, last);
    last = out.first_frame;
    ++count;
  }
  EXPECT_EQ(count, InputQueue::MAX_QUEUED_INPUTS);
  EXPECT_EQ(last, bound + 2);
}

}  // namespace
