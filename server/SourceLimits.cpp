// Fixed windows per source (a second, a minute): coarse, but a flood from one address costs a
// lookup and a counter, and a table full of recent sources refuses newcomers instead of growing.
#include "SourceLimits.h"

namespace {
// Counts events per source address in two windows, each starting at the first event after the
// previous one ran out: a second begun at 5000 ms still counts 5999, and 6000 opens a new one.
// Every check goes through find(), which adds the source if needed, restarts expired windows and
// refreshes last_ms, so even refused events keep an entry alive.
const std::int64_t SECOND_MS = 1000;
const std::int64_t MINUTE_MS = 60000;
}  // namespace

SourceLimits::Source* SourceLimits::find(std::uint32_t ip, std::int64_t now_ms) {
  auto it = m_sources.find(ip);
  if (it == m_sources.end()) {
    // Sweeping walks the whole table, so here it runs only when a newcomer finds no room.
    if (m_sources.size() >= MAX_SOURCES) {
      sweep(now_ms);
      if (m_sources.size() >= MAX_SOURCES) return nullptr;
    }
    it = m_sources.emplace(ip, Source()).first;
    it->second.second_start = now_ms;
    it->second.minute_start = now_ms;
  }
  Source& s = it->second;
  if (now_ms - s.second_start >= SECOND_MS) {
    s.second_start = now_ms;
    s.datagrams = 0;
    s.connects = 0;
  }
  if (now_ms - s.minute_start >= MINUTE_MS) {
    s.minute_start = now_ms;
    s.creates = 0;
    s.failed_joins = 0;
  }
  s.last_ms = now_ms;
  return &s;
}

bool SourceLimits::datagram(std::uint32_t ip, std::int64_t now_ms) {
  Source* p = find(ip, now_ms);
  // Counted before comparing, so refused datagrams count too: the 400th passes, the 401st does
  // not.
  return p != nullptr && ++p->datagrams <= DATAGRAMS_PER_SECOND;
}

bool SourceLimits::connect(std::uint32_t ip, std::int64_t now_ms) {
  Source* p = find(ip, now_ms);
  return p != nullptr && ++p->connects <= CONNECTS_PER_SECOND;
}

bool SourceLimits::create(std::uint32_t ip, std::int64_t now_ms) {
  Source* p = find(ip, now_ms);
  return p != nullptr && ++p->creates <= CREATES_PER_MINUTE;
}

bool SourceLimits::joinAllowed(std::uint32_t ip, std::int64_t now_ms) {
  Source* p = find(ip, now_ms);
  // Only looks; failedJoin() does the counting, so successful joins cost nothing and the tenth
  // failure shuts the source out.
  return p != nullptr && p->failed_joins < FAILED_JOINS_PER_MINUTE;
}

void SourceLimits::failedJoin(std::uint32_t ip, std::int64_t now_ms) {
  Source* p = find(ip, now_ms);
  if (p != nullptr) ++p->failed_joins;
}

void SourceLimits::sweep(std::int64_t now_ms) {
  for (auto it = m_sources.begin(); it != m_sources.end();) {
    // Neither window starts later than last_ms, so both have run out by now and no live count is
    // lost.
    if (now_ms - it->second.last_ms >= MINUTE_MS) {
      it = m_sources.erase(it);
    } else {
      ++it;
    }
  }
}

std::size_t SourceLimits::size() const { return m_sources.size(); }
