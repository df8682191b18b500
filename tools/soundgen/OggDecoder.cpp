// Memory callbacks for ov_open_callbacks: the decoder reads from a string, never a file.
// Only the first channel is kept; every file we write is mono.
#include "OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace soundgen {

namespace {

// Read cursor over the caller's string, which it doesn't own; pos stays between 0 and the string's
// size.
struct Source {
  const std::string* bytes;
  size_t pos;
};

// Follows fread: a short count near the end, then 0 for end of data. With 10 bytes and pos at 8, a
// request for 4 single bytes copies 2 and returns 2.
size_t readCb(void* out, size_t size, size_t count, void* source) {
  Source* s = static_cast<Source*>(source);
  const size_t want = size * count;
  const size_t left = s->bytes->size() - s->pos;
  const size_t n = want < left ? want : left;
  std::memcpy(out, s->bytes->data() + s->pos, n);
  s->pos += n;
  return size == 0 ? 0 : n / size;
}

// Follows fseek. Landing exactly on the end is allowed, since seeking there and calling tellCb
// reveals the length; a target outside the data returns -1 and leaves pos alone, which keeps the
// subtraction in readCb from wrapping.
int seekCb(void* source, ogg_int64_t offset, int whence) {
  Source* s = static_cast<Source*>(source);
  long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(s->pos)
                                                               : static_cast<long long>(s->bytes->size());
  const long long to = base + offset;
  if (to < 0 || to > static_cast<long long>(s->bytes->size())) return -1;
  s->pos = static_cast<size_t>(to);
  return 0;
}

long tellCb(void* source) { return static_cast<long>(static_cast<Source*>(source)->pos); }

}  // namespace

// If opening fails, wave and rate are untouched; if decoding fails later, wave keeps the samples
// gathered so far.
bool OggDecoder::decode(const std::string& bytes, Wave& wave, long& rate, std::string& error) {
  Source source{&bytes, 0};
  // The null entry is the close callback: the string stays with the caller.
  ov_callbacks callbacks{readCb, seekCb, nullptr, tellCb};
  OggVorbis_File file;
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  vorbis_info* info = ov_info(&file, -1);
  rate = info->rate;
  wave.samples.clear();
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long n = ov_read_float(&file, &pcm, 4096, &section);
    if (n == 0) break;
    // Any negative result ends the decode, even a gap the library could read past.
    if (n < 0) {
      error = "damaged Vorbis data";
      ov_clear(&file);
      return false;
    }
    // n counts samples per channel. The buffer belongs to the decoder, so it is copied before the
    // next read.
    wave.samples.insert(wave.samples.end(), pcm[0], pcm[0] + n);
  }
  ov_clear(&file);
  return true;
}

}  // namespace soundgen
