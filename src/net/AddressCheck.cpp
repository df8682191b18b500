// Cookies are SipHash-2-4 of the source's address and the epoch under a random 128-bit key, so
// nobody who cannot read what is sent to an address can answer for it; no state is kept for a
// knock, and the list of checked sources is bounded (the oldest is forgotten first).
#include "net/AddressCheck.h"

#include <random>

namespace {

const std::uint8_t kKnockMagic[4] = {'P', 'N', 'K', 'N'};
const std::uint8_t kChallengeMagic[4] = {'P', 'N', 'C', 'H'};
const std::uint8_t kEchoMagic[4] = {'P', 'N', 'E', 'C'};

// Reads four bytes without a length check, so callers compare the size first, as kindOf does.
bool startsWith(const std::uint8_t* p, const std::uint8_t (&magic)[4]) {
  return p[0] == magic[0] && p[1] == magic[1] && p[2] == magic[2] && p[3] == magic[3];
}

// `b` must be from 1 to 63, since shifting a 64-bit value by 64 is undefined; sipRound uses 13 to
// 32.
std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// Each step reads what earlier steps wrote, so reordering them changes the cookies.
void sipRound(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
  v0 += v1;
  v1 = rotl(v1, 13);
  v1 ^= v0;
  v0 = rotl(v0, 32);
  v2 += v3;
  v3 = rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = rotl(v1, 17);
  v1 ^= v2;
  v2 = rotl(v2, 32);
}

// SipHash-2-4 of two 64-bit words (16 bytes of message).
std::uint64_t sipHash(const std::uint64_t key[2], std::uint64_t m0, std::uint64_t m1) {
  // The four constants are SipHash's standard starting state; each half of the key goes into two
  // of the words.
  std::uint64_t v0 = 0x736f6d6570736575ULL ^ key[0];
  std::uint64_t v1 = 0x646f72616e646f6dULL ^ key[1];
  std::uint64_t v2 = 0x6c7967656e657261ULL ^ key[0];
  std::uint64_t v3 = 0x7465646279746573ULL ^ key[1];
  for (std::uint64_t m : {m0, m1}) {
    v3 ^= m;
    sipRound(v0, v1, v2, v3);
    sipRound(v0, v1, v2, v3);
    v0 ^= m;
  }
  // SipHash's closing block carries the message length in its top byte; 16 bytes leave no
  // remainder, so its other bytes are zero.
  const std::uint64_t last = static_cast<std::uint64_t>(16) << 56;
  v3 ^= last;
  sipRound(v0, v1, v2, v3);
  sipRound(v0, v1, v2, v3);
  v0 ^= last;
  // This marks the end of the message before the four closing rounds, the 4 of SipHash-2-4.
  v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) sipRound(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

// Assembles the value lowest byte first whatever the machine's byte order, matching how
// challengeFor writes the cookie.
std::uint64_t read64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

AddressCheck::Kind AddressCheck::kindOf(const std::uint8_t* p_data, std::size_t size) {
  // The size must be known to be at least 4 before a magic is read. Challenge and echo are both 12
  // bytes, so only the magic tells those two apart.
  if (p_data == nullptr || size < 4) return Kind::OTHER;
  if (size == KNOCK_SIZE && startsWith(p_data, kKnockMagic)) return Kind::KNOCK;
  if (size == CHALLENGE_SIZE && startsWith(p_data, kChallengeMagic)) return Kind::CHALLENGE;
  if (size == ECHO_SIZE && startsWith(p_data, kEchoMagic)) return Kind::ECHO;
  return Kind::OTHER;
}

std::vector<std::uint8_t> AddressCheck::knock() {
  // The zeros after the magic are padding, but they count: kindOf accepts a knock only at exactly
  // KNOCK_SIZE.
  std::vector<std::uint8_t> bytes(KNOCK_SIZE, 0);
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = kKnockMagic[i];
  return bytes;
}

// Only the magic is replaced; bytes 4 to 11, the cookie, go back exactly as they came. The caller
// must have established that CHALLENGE_SIZE bytes are there, as a kindOf result of CHALLENGE does.
std::vector<std::uint8_t> AddressCheck::echoOf(const std::uint8_t* p_challenge) {
  std::vector<std::uint8_t> bytes(p_challenge, p_challenge + CHALLENGE_SIZE);
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = kEchoMagic[i];
  return bytes;
}

AddressCheck::AddressCheck() {
  std::random_device random;
  // Each word takes two draws, one for each 32-bit half. Cookies made by another AddressCheck do
  // not verify here, because its key differs.
  for (std::uint64_t& k : m_key) k = (static_cast<std::uint64_t>(random()) << 32) ^ random();
}

std::uint64_t AddressCheck::cookie(const SourceAddress& from, std::uint32_t epoch) const {
  // The port fills the low 16 bits and the host the 32 above, so different sources give different
  // words: host 1, port 2 gives 65538.
  return sipHash(m_key, (static_cast<std::uint64_t>(from.host) << 16) | from.port, epoch);
}

std::vector<std::uint8_t> AddressCheck::challengeFor(const SourceAddress& from, std::uint32_t now_ms) const {
  std::vector<std::uint8_t> bytes(kChallengeMagic, kChallengeMagic + 4);
  const std::uint64_t value = cookie(from, now_ms / COOKIE_EPOCH_MS);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return bytes;
}

bool AddressCheck::acceptEcho(const SourceAddress& from, const std::uint8_t* p_echo, std::size_t size,
                              std::uint32_t now_ms) {
  if (kindOf(p_echo, size) != Kind::ECHO) return false;
  const std::uint64_t got = read64(p_echo + 4);
  const std::uint32_t epoch = now_ms / COOKIE_EPOCH_MS;
  // Taking the previous epoch too lets a cookie survive a boundary: one made at 31999 ms (epoch 1)
  // still passes at 32001 ms (epoch 2), but not at 48000 ms (epoch 3).
  if (got != cookie(from, epoch) && got != cookie(from, epoch - 1)) return false;
  for (Pass& p : m_passed) {
    if (p.from == from) {
      // A repeated echo renews the time in place, so a source holds one entry and keeps its
      // position in the order of removal.
      p.at_ms = now_ms;
      return true;
    }
  }
  if (m_passed.size() >= MAX_PASSED) m_passed.erase(m_passed.begin());
  m_passed.push_back({from, now_ms});
  return true;
}

bool AddressCheck::passed(const SourceAddress& from, std::uint32_t now_ms) const {
  for (const Pass& p : m_passed) {
    // Unsigned subtraction gives the right age even when the clock wraps: 704 minus 4294967000 is
    // 1000 ms.
    if (p.from == from) return now_ms - p.at_ms <= PASS_KEPT_MS;
  }
  return false;
}
