// Little-endian reading of an untrusted datagram: every read checks that the bytes are there
// and leaves its target alone (and reads nothing) when they are not.
#ifndef POUNCE_PROTOCOL_BYTE_READER_H
#define POUNCE_PROTOCOL_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteReader {
 public:
  ByteReader(const std::uint8_t* p, std::size_t size) : m_p(p), m_size(size) {}
  bool u8(std::uint8_t& v) { return get(v); }
  bool u16(std::uint16_t& v) { return get(v); }
  bool u32(std::uint32_t& v) { return get(v); }
  bool u64(std::uint64_t& v) { return get(v); }
  bool text(std::string& v, std::size_t n) {
    if (m_size - m_at < n) return false;
    v.assign(reinterpret_cast<const char*>(m_p + m_at), n);
    m_at += n;
    return true;
  }
  std::size_t left() const { return m_size - m_at; }
  // Takes every byte not yet read.
  void rest(std::vector<std::uint8_t>& v) {
    v.assign(m_p + m_at, m_p + m_size);
    m_at = m_size;
  }
  bool done() const { return m_at == m_size; }

 private:
  template <typename T>
  bool get(T& v) {
    if (m_size - m_at < sizeof(T)) return false;
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) w |= static_cast<std::uint64_t>(m_p[m_at + i]) << (8 * i);
    m_at += sizeof(T);
    v = static_cast<T>(w);
    return true;
  }
  const std::uint8_t* m_p;
  std::size_t m_size;
  std::size_t m_at = 0;
};

#endif
