// Finds the last Ogg page of a file by reading its tail: the page whose header, lacing values
// and body end exactly at the end of the file, and looks at its end-of-stream flag.
#include "df/OggTail.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace df {

namespace {

// A page is at most its 27-byte header, 255 lacing values and 255 segments of 255 bytes.
const long MAX_PAGE_BYTES = 27 + 255 + 255 * 255;
const unsigned char END_OF_STREAM = 0x04;

// The size of the page starting at `at` in `tail`, or 0 when no whole page header starts there.
size_t pageSize(const std::vector<unsigned char>& tail, size_t at) {
  if (tail.size() - at < 27 || std::memcmp(&tail[at], "OggS", 4) != 0 || tail[at + 4] != 0) return 0;
  const size_t segments = tail[at + 26];
  if (tail.size() - at < 27 + segments) return 0;
  size_t body = 0;
  for (size_t i = 0; i < segments; ++i) body += tail[at + 27 + i];
  return 27 + segments + body;
}

}  // namespace

bool oggEndsWhole(const std::string& path, std::string& reason) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    reason = "cannot be opened";
    return false;
  }
  std::vector<unsigned char> tail;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    const long start = size > MAX_PAGE_BYTES ? size - MAX_PAGE_BYTES : 0;
    if (size > 0 && std::fseek(file, start, SEEK_SET) == 0) {
      tail.resize(static_cast<size_t>(size - start));
      tail.resize(std::fread(tail.data(), 1, tail.size(), file));
    }
  }
  std::fclose(file);
  // The page that ends at the end of the file, found from the back: an "OggS" inside audio
  // data is skipped, since its sizes do not reach exactly to the end.
  for (size_t at = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; at-- > 0;) {
    if (pageSize(tail, at) != tail.size() - at) continue;
    if ((tail[at + 5] & END_OF_STREAM) == 0) {
      reason = "its last Ogg page does not end the stream: the file seems cut short";
      return false;
    }
    return true;
  }
  reason = "it ends inside an Ogg page: the file seems cut short";
  return false;
}

}  // namespace df
