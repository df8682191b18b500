// The replay's bar: where and how fast, and the controls that act now, within the grid's width.
#include <gtest/gtest.h>

#include <string>

#include "replay/ReplayBar.h"

namespace {

TEST(ReplayBarTest, SaysWhereHowFastAndWhatTheKeysDo) {
  EXPECT_EQ(replayBar(1818, 54546, 33, "1", false, 80),
            "REPLAY 00:59/30:00 x1  Space pause  Left/Right 5 s  1-5 speed  Home  Esc");
  EXPECT_EQ(replayBar(1818, 54546, 33, "0.25", true, 80),
            "REPLAY 00:59/30:00 x0.25 PAUSED  Space play  Right step  1-5 speed  Home  Esc");
}

TEST(ReplayBarTest, NeverWiderThanTheGrid) {
  for (int width : {80, 60, 30, 10, 0}) {
    for (bool paused : {false, true}) {
      SCOPED_TRACE(std::to_string(width) + (paused ? " paused" : ""));
      const std::string bar = replayBar(999999, 999999, 1000, "0.25", paused, width);
      EXPECT_LE(bar.size(), static_cast<size_t>(width));
      if (width >= 30) {
        EXPECT_EQ(bar.rfind("REPLAY ", 0), 0u);
      }
    }
  }
}

}  // namespace
