// Little-endian writing of the numbers a datagram carries, for the room messages and the game's
// own online messages alike.
#ifndef POUNCE_PROTOCOL_BYTE_WRITER_H
#define POUNCE_PROTOCOL_BYTE_WRITER_H

#include <cstdint>
#include <vector>

class ByteWriter {
 public:
  void u8(std::uint8_t v) { bytes.push_back(v); }
  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void u64(std::uint64_t v) { put(v, 8); }
  std::vector<std::uint8_t> bytes;

 private:
  void put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
};

#endif
