// The pacing of two online players, simulated on a clock of the test's own: frames every frame
// time (plus the slowdown), packets delayed by a jittered link, the prediction window holding a
// player that runs too far ahead. Only the player truly ahead may wait, and never both at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "net/FrameAdvantage.h"
#include "net/RollbackSession.h"

namespace {

const int FRAME_MS = 33;

struct Link {
  const char* name;
  double a_to_b_ms;   // one-way delay, before jitter
  double b_to_a_ms;
  double jitter_ms;   // uniform, up to this much more or less
  double b_late_ms;   // B starts this much after A
  unsigned seed;
};

void PrintTo(const Link& link, std::ostream* os) { *os << link.name; }

struct Peer {
  long frame = 0;
  long remote_known = 0;  // the last frame of the other's keys that arrived
  double next_tick = 0;
  FrameAdvantage advantage;
  bool waiting = false;   // the last frame time was lengthened
  long frames_waited = 0;
};

struct Packet {
  int to;  // 0 for A, 1 for B
  long frame;
  int centiframes;
};

struct Outcome {
  double a_done_ms = 0;   // when A ran its last frame
  double b_done_ms = 0;
  long both_waiting = 0;  // frames at which both players' frame times were lengthened
  long a_waits = 0;
  long b_waits = 0;
  long worst_gap_late = 0;  // the largest frame gap between them over the second half
};

Outcome play(const Link& link, long frames) {
  std::mt19937 random(link.seed);
  std::uniform_real_distribution<double> jitter(-link.jitter_ms, link.jitter_ms);
  Peer peers[2];
  peers[1].next_tick = link.b_late_ms;
  std::multimap<double, Packet> in_flight;
  Outcome out;
  while (peers[0].frame < frames || peers[1].frame < frames) {
    const int who = peers[0].next_tick <= peers[1].next_tick ? 0 : 1;
    const double now = peers[who].next_tick;
    // Packets due before this tick arrive first.
    while (!in_flight.empty() && in_flight.begin()->first <= now) {
      const Packet p = in_flight.begin()->second;
      in_flight.erase(in_flight.begin());
      Peer& to = peers[p.to];
      to.remote_known = std::max(to.remote_known, p.frame);
      to.advantage.onPacket(to.frame, to.remote_known, p.centiframes);
    }
    Peer& me = peers[who];
    Peer& other = peers[1 - who];
    if (me.frame < frames && me.frame + 1 - me.remote_known <= RollbackSession::MAX_PREDICTION) ++me.frame;
    if (me.frame == frames && (who == 0 ? out.a_done_ms : out.b_done_ms) == 0) {
      (who == 0 ? out.a_done_ms : out.b_done_ms) = now;
    }
    const double delay = std::max(0.0, (who == 0 ? link.a_to_b_ms : link.b_to_a_ms) + jitter(random));
    in_flight.emplace(now + delay, Packet{1 - who, me.frame, me.advantage.localCentiframes()});
    const std::int64_t slow_us = me.advantage.slowdownUs(FRAME_MS);
    me.waiting = slow_us > 0;
    if (me.waiting) {
      ++(who == 0 ? out.a_waits : out.b_waits);
      if (other.waiting) ++out.both_waiting;
    }
    me.next_tick = now + FRAME_MS + static_cast<double>(slow_us) / 1000.0;
    if (me.frame > frames / 2 && other.frame > frames / 2) {
      out.worst_gap_late = std::max(out.worst_gap_late, std::labs(me.frame - other.frame));
    }
  }
  return out;
}

class Pacing : public ::testing::TestWithParam<Link> {};

TEST_P(Pacing, TheMatchKeepsRealTimeAndOnlyTheLeaderWaits) {
  const Link& link = GetParam();
  const long frames = 3000;
  const Outcome out = play(link, frames);
  // The player who started first (A) ends at most 0.5% after its frames' own time.
  const double ideal = static_cast<double>(frames - 1) * FRAME_MS;
  EXPECT_LE(out.a_done_ms, ideal * 1.005) << "A's wait over " << frames << " frames: " << out.a_done_ms - ideal << " ms";
  EXPECT_LE(out.b_done_ms - link.b_late_ms, ideal * 1.005);
  EXPECT_EQ(out.both_waiting, 0) << "A waited " << out.a_waits << " frames, B " << out.b_waits;
  EXPECT_LE(out.worst_gap_late, 2) << "the players stay within two frames of each other";
  if (link.b_late_ms >= 4 * FRAME_MS) {
    EXPECT_GT(out.a_waits, 0) << "A, truly ahead, lets B catch up";
    EXPECT_EQ(out.b_waits, 0) << "B, behind, never waits";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Simulated, Pacing,
    ::testing::Values(Link{"RoundTrip30Jitter10", 15, 15, 10, 0, 1}, Link{"RoundTrip30Jitter10Again", 15, 15, 10, 0, 2},
                      Link{"OneWayLonger", 5, 45, 10, 0, 3}, Link{"NoJitter", 15, 15, 0, 10, 4},
                      Link{"GuestSixFramesLate", 15, 15, 10, 6 * FRAME_MS, 5},
                      Link{"RoundTrip150Jitter30GuestLate", 75, 75, 30, 5 * FRAME_MS, 6}),
    [](const ::testing::TestParamInfo<Link>& info) { return info.param.name; });

TEST(FrameAdvantage, AveragesTheWindowAndComparesWithTheOthersReport) {
  FrameAdvantage adv;
  EXPECT_FALSE(adv.ahead()) << "nothing heard: no wait";
  // Three frames ahead of what arrives, the other reporting one frame behind us: lead (3+1)/2.
  for (int i = 0; i < FrameAdvantage::WINDOW; ++i) adv.onPacket(100 + i, 97 + i, -100);
  EXPECT_EQ(adv.localCentiframes(), 300);
  EXPECT_TRUE(adv.ahead());
  EXPECT_EQ(adv.slowdownUs(FRAME_MS), FRAME_MS * 100);
  // The other reports the same lead: the delays, not a lead, made both numbers.
  for (int i = 0; i < FrameAdvantage::WINDOW; ++i) adv.onPacket(200 + i, 197 + i, 300);
  EXPECT_FALSE(adv.ahead());
  // Only the last WINDOW samples count: a burst of old ones is forgotten.
  for (int i = 0; i < FrameAdvantage::WINDOW; ++i) adv.onPacket(300 + i, 300 + i, 0);
  EXPECT_EQ(adv.localCentiframes(), 0);
  // A report beyond the limit counts as the limit: it can make this side wait a tenth, no more.
  adv.onPacket(400, 400, -32000);
  EXPECT_EQ(adv.remoteCentiframes(), -FrameAdvantage::MAX_CENTIFRAMES);
  EXPECT_EQ(adv.slowdownUs(FRAME_MS), FRAME_MS * 100);
}

}  // namespace
