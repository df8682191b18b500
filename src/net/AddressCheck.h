// The check a listening host makes before it answers a source with more than a few bytes: the
// source knocks, is sent a cookie made from its address by a secret key, and sends it back. Only
// a source that did so (it receives what is sent to it) gets through to the connection layer.
#ifndef POUNCE_ADDRESS_CHECK_H
#define POUNCE_ADDRESS_CHECK_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct SourceAddress {
  std::uint32_t host = 0;  // IPv4, as the socket gives it
  std::uint16_t port = 0;
  bool operator==(const SourceAddress& other) const { return host == other.host && port == other.port; }
};

class AddressCheck {
 public:
  static const std::size_t KNOCK_SIZE = 16;      // a knock is larger than the challenge it gets
  static const std::size_t CHALLENGE_SIZE = 12;
  static const std::size_t ECHO_SIZE = 12;
  static const std::size_t MAX_PASSED = 64;      // sources remembered as checked
  static const std::uint32_t PASS_KEPT_MS = 60000;
  static const std::uint32_t COOKIE_EPOCH_MS = 16000;  // a cookie is good for one to two epochs

  // The kind of datagram, told from its first bytes and its size.
  enum class Kind { KNOCK, CHALLENGE, ECHO, OTHER };
  static Kind kindOf(const std::uint8_t* p_data, std::size_t size);
  static std::vector<std::uint8_t> knock();
  static std::vector<std::uint8_t> echoOf(const std::uint8_t* p_challenge);  // CHALLENGE_SIZE bytes

  AddressCheck();  // a fresh random key
  // The challenge to send back to a knock from `from`.
  std::vector<std::uint8_t> challengeFor(const SourceAddress& from, std::uint32_t now_ms) const;
  // True, and `from` is remembered as checked, when `p_echo` carries its cookie.
  bool acceptEcho(const SourceAddress& from, const std::uint8_t* p_echo, std::size_t size, std::uint32_t now_ms);
  // Whether `from` sent back a good cookie within PASS_KEPT_MS.
  bool passed(const SourceAddress& from, std::uint32_t now_ms) const;

 private:
  std::uint64_t cookie(const SourceAddress& from, std::uint32_t epoch) const;
  struct Pass {
    SourceAddress from;
    std::uint32_t at_ms;
  };
  std::uint64_t m_key[2];
  std::vector<Pass> m_passed;
};

#endif
