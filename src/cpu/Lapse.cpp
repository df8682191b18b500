// Only hard plays down to a slow opponent; against easy and normal a slow player holds its own.
#include "cpu/Lapse.h"

namespace {

const LapseTuning NO_LAPSE = {30, CpuLevel::NORMAL, 0, 0, 0};
// Against a cat that answers one dive in five or more late, it plays nearly all of its seconds as
// easy does; a cat that answers at once (but for the odd one in ten) meets hard in earnest.
const LapseTuning HARD_LAPSE = {30, CpuLevel::EASY, 0.12f, 1000, 95};

// A stream apart from the computer's own: the same seed, mixed, so the two never run in step.
unsigned int lapseSeed(unsigned int seed) { return seed * 2246822519u + 0x27d4eb2fu; }

}  // namespace

const LapseTuning& Lapse::tuningOf(CpuLevel level) { return level == CpuLevel::HARD ? HARD_LAPSE : NO_LAPSE; }

Lapse::Lapse(CpuLevel level, unsigned int seed) : Lapse(level, tuningOf(level), seed) {}

Lapse::Lapse(CpuLevel level, const LapseTuning& tuning, unsigned int seed)
    : m_own(::tuningOf(level)),
      m_loose(::tuningOf(tuning.loose_as)),
      m_tuning(tuning),
      m_random(lapseSeed(seed)),
      m_left(0),
      m_loose_now(false) {}

int Lapse::percentFor(float lateness) const {
  if (lateness < 0 || lateness <= m_tuning.from_late) return 0;
  const float percent = (lateness - m_tuning.from_late) * m_tuning.percent_a_late;
  return percent >= static_cast<float>(m_tuning.most_percent) ? m_tuning.most_percent : static_cast<int>(percent);
}

const LevelTuning& Lapse::step(float lateness) {
  const int percent = percentFor(lateness);
  if (--m_left <= 0) {
    m_left = m_tuning.window_frames;
    m_loose_now = percent > 0 && m_random.next() % 100 < percent;
  }
  return m_loose_now ? m_loose : m_own;
}

bool Lapse::loose() const { return m_loose_now; }
