// The threat is what a player feels as one: a cat in the air above it, four cells up and within
// eleven sideways. The answer is a move away from it: a run or dash that way, faster than before.
#include "cpu/ReactionReader.h"

#include <cmath>

#include "character/CharacterState.h"
#include "character/PowerState.h"

namespace {

const float THREAT_ABOVE = 4.0f;
const float THREAT_SIDEWAYS = 11.0f;
const float AWAY_SPEED = 0.5f;  // cells a frame faster away than at the threat's start

}  // namespace

ReactionReader::ReactionReader()
    : m_kept(), m_count(0), m_waiting(-1), m_flight_done(false), m_base_vx(0), m_side(1) {}

void ReactionReader::record(int frames) {
  m_kept[m_count % KEPT] = frames;
  ++m_count;
  m_waiting = -1;
}

void ReactionReader::watch(const CatView& me, const CatView& other) {
  const bool flying = me.present && me.airborne;
  if (m_waiting >= 0) {
    ++m_waiting;
    if (!other.present || !flying) {
      // Knocked out before it answered: it was at least this late. This cat landed first: the
      // flight tells nothing.
      if (!other.present) record(m_waiting < LONGEST ? m_waiting : LONGEST);
      m_waiting = -1;
    } else if ((other.vx - m_base_vx) * static_cast<float>(m_side) > AWAY_SPEED) {
      record(m_waiting);
    } else if (m_waiting >= LONGEST) {
      record(LONGEST);
    }
  }
  if (!flying) m_flight_done = false;
  if (m_flight_done || m_waiting >= 0 || !flying || !other.present) return;
  const bool threat = !other.airborne && other.power != DISABLED && me.state != ON_WALL &&
                      me.y < other.y - THREAT_ABOVE && std::fabs(me.x - other.x) < THREAT_SIDEWAYS;
  if (!threat) return;
  m_flight_done = true;
  m_waiting = 0;
  m_base_vx = other.vx;
  m_side = other.x >= me.x ? 1 : -1;
}

float ReactionReader::lateness() const {
  if (m_count < FIRST_READ) return -1;
  const int n = m_count < KEPT ? m_count : KEPT;
  int late = 0;
  for (int i = 0; i < n; ++i) late += m_kept[i] >= LATE && m_kept[i] < LONGEST ? 1 : 0;
  return static_cast<float>(late) / static_cast<float>(n);
}

int ReactionReader::answers() const { return m_count; }
