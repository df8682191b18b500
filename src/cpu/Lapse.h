// Hard playing down to a slow opponent: against a cat that answers its dives late, it plays a
// share of its seconds with a weaker level's numbers, the more late answers the larger the share;
// which seconds comes from its own seeded stream.
#ifndef POUNCE_LAPSE_H
#define POUNCE_LAPSE_H

#include "df/Random.h"
#include "match/CpuLevel.h"

struct LapseTuning {
  int window_frames;      // frames of one window, played all loosely or all in earnest
  CpuLevel loose_as;      // the level whose numbers it plays loose windows with
  float from_late;        // share of late answers above which it starts to play down ...
  float percent_a_late;   // ... and the loose windows' percent for all answers late, beyond it
  int most_percent;       // the largest share
};

class Lapse {
 public:
  Lapse(CpuLevel level, unsigned int seed);
  Lapse(CpuLevel level, const LapseTuning& tuning, unsigned int seed);
  // One frame on, with the other cat's lateness as read (-1 unread): the numbers to play with.
  const LevelTuning& step(float lateness);
  bool loose() const;
  // The share of loose windows for a lateness.
  int percentFor(float lateness) const;

  static const LapseTuning& tuningOf(CpuLevel level);

 private:
  const LevelTuning& m_own;
  const LevelTuning& m_loose;
  LapseTuning m_tuning;
  df::Random m_random;
  int m_left;  // frames left of the window
  bool m_loose_now;
};

#endif
