// A 64-bit FNV-1a digest built up from values: the checksum two online players compare for a
// frame, and the fingerprint of the data files. Floats are taken by their bits.
#ifndef DF_DIGEST_H
#define DF_DIGEST_H

#include <cstdint>
#include <cstring>
#include <string>

namespace df {

class Digest {
 public:
  void addBytes(const void* p_data, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(p_data);
    for (std::size_t i = 0; i < size; ++i) {
      m_value ^= p[i];
      m_value *= 1099511628211ull;
    }
  }
  void add(std::int64_t value) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i));
    addBytes(bytes, sizeof bytes);
  }
  void add(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    add(static_cast<std::int64_t>(bits));
  }
  void add(const std::string& text) {
    add(static_cast<std::int64_t>(text.size()));
    addBytes(text.data(), text.size());
  }
  std::uint64_t value() const { return m_value; }

 private:
  std::uint64_t m_value = 14695981039346656037ull;
};

}  // namespace df

#endif
