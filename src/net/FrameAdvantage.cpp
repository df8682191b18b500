// The running average of the frame advantage and the decision of which side waits. Samples
// and reports are clamped, so a peer's odd report can slow this side by a tenth at most.
#include "net/FrameAdvantage.h"

#include <algorithm>

namespace {

long clampCentiframes(long value) {
  return std::max<long>(-FrameAdvantage::MAX_CENTIFRAMES, std::min<long>(FrameAdvantage::MAX_CENTIFRAMES, value));
}

}  // namespace

void FrameAdvantage::onPacket(long local_frame, long remote_frame, int remote_centiframes) {
  const long sample = clampCentiframes((local_frame - remote_frame) * 100);
  if (m_count == WINDOW) {
    m_sum -= m_samples[static_cast<std::size_t>(m_next)];
  } else {
    ++m_count;
  }
  m_samples[static_cast<std::size_t>(m_next)] = sample;
  m_sum += sample;
  m_next = (m_next + 1) % WINDOW;
  m_remote = static_cast<int>(clampCentiframes(remote_centiframes));
}

int FrameAdvantage::localCentiframes() const { return m_count == 0 ? 0 : static_cast<int>(m_sum / m_count); }

int FrameAdvantage::remoteCentiframes() const { return m_remote; }

bool FrameAdvantage::ahead() const {
  // Each side's advantage holds the one-way delay towards it; their difference, halved, is how
  // many frames this side truly leads by, whatever the delay. Antisymmetric: both cannot lead.
  return m_count > 0 && localCentiframes() - m_remote >= 200;
}

std::int64_t FrameAdvantage::slowdownUs(int frame_time_ms) const {
  return ahead() ? static_cast<std::int64_t>(frame_time_ms) * 100 : 0;
}
