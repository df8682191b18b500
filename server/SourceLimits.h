// What pounce-server allows one source address: datagrams and connection attempts a second,
// rooms created and failed joins a minute. The table is bounded; an address is forgotten a
// minute after it was last heard.
#ifndef POUNCE_SOURCE_LIMITS_H
#define POUNCE_SOURCE_LIMITS_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class SourceLimits {
 public:
  static constexpr int DATAGRAMS_PER_SECOND = 400;
  static constexpr int CONNECTS_PER_SECOND = 8;
  static constexpr int CREATES_PER_MINUTE = 10;
  static constexpr int FAILED_JOINS_PER_MINUTE = 10;
  static constexpr std::size_t MAX_SOURCES = 16384;

  // Each counts one event of `ip` at `now_ms` and says whether it is within the limit.
  bool datagram(std::uint32_t ip, std::int64_t now_ms);
  bool connect(std::uint32_t ip, std::int64_t now_ms);
  bool create(std::uint32_t ip, std::int64_t now_ms);
  // A failed join counts; a source over its limit is refused every join until the minute passes.
  bool joinAllowed(std::uint32_t ip, std::int64_t now_ms);
  void failedJoin(std::uint32_t ip, std::int64_t now_ms);
  // Forgets sources not heard for a minute.
  void sweep(std::int64_t now_ms);
  std::size_t size() const;

 private:
  struct Source {
    std::int64_t second_start = 0;
    std::int64_t minute_start = 0;
    std::int64_t last_ms = 0;
    int datagrams = 0;
    int connects = 0;
    int creates = 0;
    int failed_joins = 0;
  };
  // Null when the table is full of sources heard in the last minute (the caller then refuses).
  Source* find(std::uint32_t ip, std::int64_t now_ms);

  std::unordered_map<std::uint32_t, Source> m_sources;
};

#endif
