// Writes a short Ogg Vorbis tone: samples in, encoded pages out to the file.
// Follows libvorbis's own encoding order: headers, analysis blocks, then the end of stream.
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

namespace testsupport {

namespace {

// Encodes a mono sine tone into an Ogg Vorbis file. Samples pass through the analysis state into
// blocks, blocks into packets, and packets into the Ogg stream, from which writePages() takes
// finished pages. Without flush it takes only the pages libogg considers ready; with flush it also
// forces out a partly filled one.
void writePages(ogg_stream_state& stream, FILE* out, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
  }
}

}  // namespace

bool writeOggTone(const std::string& path, double seconds, double frequency) {
  const int rate = 22050;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  // Nothing but info and the file exists yet, so a failure here has only those two to release.
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.1f) != 0) {
    vorbis_info_clear(&info);
    std::fclose(out);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  // Flushing here ends the header pages, because Vorbis audio has to begin on a fresh page.
  writePages(stream, out, true);

  const long total = static_cast<long>(seconds * rate);
  const long chunk = 1024;
  for (long done = 0;; done += chunk) {
    // For 0.5 s, total is 11025: ten chunks of 1024, one of 785, then count is -239 and the end is
    // signalled.
    const long count = std::min(chunk, total - done);
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      // The phase uses done + i, the position in the whole tone, so the wave runs on without a
      // jump between chunks.
      for (long i = 0; i < count; ++i)
        buffer[0][i] = 0.3f * static_cast<float>(std::sin(2 * M_PI * frequency * (done + i) / rate));
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // end of the stream
    }
    // One submission can yield no block or several, so this drains them. It also runs after the
    // end mark, which releases the last blocks before the loop breaks.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        writePages(stream, out, false);
      }
    }
    if (count <= 0) break;
  }
  writePages(stream, out, true);

  // Torn down in reverse of set-up: the block depends on dsp, and dsp on info.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // fclose() writes out what stdio still buffers, so a failure at that point also returns false.
  return std::fclose(out) == 0;
}

}  // namespace testsupport
