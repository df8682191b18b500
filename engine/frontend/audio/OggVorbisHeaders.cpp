// Walks a file's Ogg pages, joins their segments into packets and checks the first three are
// the Vorbis headers (with a sane channel count and rate) and that an audio packet follows.
#include "audio/OggVorbisHeaders.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace df {

namespace {

uint32_t littleEndian32(const unsigned char* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The packets of the file's first logical stream, up to `wanted` of them; a packet still open
// at the end of the file is not counted.
std::vector<std::vector<unsigned char>> readPackets(std::FILE* file, size_t wanted) {
  std::vector<std::vector<unsigned char>> packets;
  std::vector<unsigned char> open;
  bool have_serial = false;
  uint32_t serial = 0;
  unsigned char header[27];
  while (packets.size() < wanted && std::fread(header, 1, sizeof header, file) == sizeof header) {
    if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0) break;
    const uint32_t page_serial = littleEndian32(&header[14]);
    unsigned char lacing[255];
    const size_t segments = header[26];
    if (std::fread(lacing, 1, segments, file) != segments) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += lacing[i];
    std::vector<unsigned char> payload(body);
    if (std::fread(payload.data(), 1, body, file) != body) break;
    if (!have_serial) {
      have_serial = true;
      serial = page_serial;
    }
    if (page_serial != serial) continue;  // another stream interleaved: not ours
    size_t at = 0;
    for (size_t i = 0; i < segments && packets.size() < wanted; ++i) {
      open.insert(open.end(), payload.begin() + long(at), payload.begin() + long(at + lacing[i]));
      at += lacing[i];
      if (lacing[i] < 255) {  // a segment shorter than 255 ends its packet
        packets.push_back(open);
        open.clear();
      }
    }
  }
  return packets;
}

bool isHeader(const std::vector<unsigned char>& packet, unsigned char type) {
  return packet.size() >= 7 && packet[0] == type && std::memcmp(&packet[1], "vorbis", 6) == 0;
}

}  // namespace

int checkOggVorbisHeaders(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open '" + path + "'";
    return -1;
  }
  const auto packets = readPackets(file, 4);
  std::fclose(file);
  bool good = packets.size() == 4 && isHeader(packets[0], 1) && packets[0].size() >= 30 &&
              isHeader(packets[1], 3) && isHeader(packets[2], 5) && !packets[3].empty() &&
              (packets[3][0] & 1) == 0;  // an audio packet's first bit is 0
  if (good) {
    const auto& id = packets[0];
    const uint32_t version = littleEndian32(&id[7]);
    const unsigned channels = id[11];
    const uint32_t rate = littleEndian32(&id[12]);
    good = version == 0 && channels > 0 && rate > 0 && (id[29] & 1) == 1;  // framing bit
  }
  if (!good) {
    error = "'" + path + "' is not an audio file that can be decoded (Ogg Vorbis)";
    return -1;
  }
  return 0;
}

}  // namespace df
