// Frames wait here until a batch is due; the oldest go first, at most MOST_PER_BATCH at a time.
#include "net/FrameBatcher.h"

#include <algorithm>

#include "protocol/RoomMessage.h"

// The room protocol carries exactly these.
static_assert(FRAME_PAIR_BYTES == FRAME_BYTES, "a frame is four u16");
static_assert(FrameBatcher::MOST_PER_BATCH == MAX_FRAMES_PER_MESSAGE, "a message holds at most 64 frames");

namespace {

// High byte first, so 0x0102 is written as 1, 2; getU16 reads it back in the same order.
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

std::uint16_t getU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((static_cast<unsigned>(p[0]) << 8) | p[1]);
}

}  // namespace

std::vector<std::uint8_t> encodeFramePairs(const std::vector<FramePair>& frames) {
  std::vector<std::uint8_t> out;
  out.reserve(frames.size() * FRAME_PAIR_BYTES);
  for (const FramePair& f : frames) {
    putU16(out, f.one.held);
    putU16(out, f.one.taps);
    putU16(out, f.two.held);
    putU16(out, f.two.taps);
  }
  return out;
}

// All or nothing: `out` is emptied first and again at a bad key, so a refused payload leaves no
// frames behind. An empty payload is valid and gives none.
bool decodeFramePairs(const std::uint8_t* p_data, std::size_t size, std::vector<FramePair>& out) {
  out.clear();
  if (size % FRAME_PAIR_BYTES != 0) return false;
  for (std::size_t at = 0; at < size; at += FRAME_PAIR_BYTES) {
    FramePair f;
    f.one = PlayerInput{getU16(p_data + at), getU16(p_data + at + 2)};
    f.two = PlayerInput{getU16(p_data + at + 4), getU16(p_data + at + 6)};
    if (!f.one.valid() || !f.two.valid()) {
      out.clear();
      return false;
    }
    out.push_back(f);
  }
  return true;
}

// `m_last` starts at 0, so the first frame accepted is 1. A refused frame changes nothing, which
// keeps the waiting frames consecutive and ending at `m_last`; take relies on that.
bool FrameBatcher::add(long frame, const FramePair& keys) {
  if (frame != m_last + 1) return false;
  m_last = frame;
  m_waiting.push_back(keys);
  return true;
}

// One call removes at most MOST_PER_BATCH frames, so emptying the queue can take several: with 100
// waiting and `all` set, the calls give 64, then 36, then false.
bool FrameBatcher::take(FrameBatch& out, bool all) {
  if (m_waiting.empty() || (!all && m_waiting.size() < static_cast<std::size_t>(SEND_EVERY))) return false;
  const std::size_t count = std::min(m_waiting.size(), static_cast<std::size_t>(MOST_PER_BATCH));
  // Counts back from the newest frame: with `m_last` 10 and 4 waiting, the batch starts at 7. This
  // must come before the erase, which shrinks `m_waiting`.
  out.first_frame = static_cast<std::uint32_t>(m_last - static_cast<long>(m_waiting.size()) + 1);
  const std::vector<FramePair> sent(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(count));
  out.payload = encodeFramePairs(sent);
  m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(count));
  return true;
}

long FrameBatcher::lastAdded() const { return m_last; }
std::size_t FrameBatcher::waiting() const { return m_waiting.size(); }
