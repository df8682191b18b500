// libvorbisenc in VBR mode, fed in blocks of 1024 samples; pages are flushed as they fill.
// Samples are clamped to [-1, 1] so an out-of-range value can never reach the encoder.
#include "OggEncoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace soundgen {

namespace {

// Turns a Wave into a complete Ogg Vorbis file held in one string. Samples pass from the analysis
// buffer through blocks and packets into the Ogg stream, and each page that comes out is appended
// here, header first and then body, because the two lie in separate memory. That memory belongs to
// the stream, so it has to be copied before the stream is asked for another page.
void appendPage(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

OggEncoder::OggEncoder(int serial, float quality) : m_serial(serial), m_quality(quality) {}

std::string OggEncoder::encode(const Wave& wave) const {
  std::string out;
  vorbis_info info;
  vorbis_info_init(&info);
  // Nothing but info exists at this point, so it is all that needs clearing before the early
  // return.
  if (vorbis_encode_init_vbr(&info, 1, SAMPLE_RATE, m_quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "pounce soundgen");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, m_serial);

  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  // The three Vorbis headers must be the first packets, in this order. The flush after them closes
  // their last page, so audio begins on a fresh one.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  const int block_size = 1024;
  size_t pos = 0;
  bool done = false;
  while (!done) {
    // A wave of 2500 samples gives n = 1024, 1024, 452 and then 0. An empty wave gives 0 at once
    // and still becomes a finished stream.
    const size_t n = std::min(static_cast<size_t>(block_size), wave.samples.size() - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, block_size);
      for (size_t i = 0; i < n; i++) buffer[0][i] = std::clamp(wave.samples[pos + i], -1.0f, 1.0f);
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      pos += n;
    }
    // One write may complete several blocks or none, so both the blocks and their packets are
    // drained before more samples go in.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    if (n == 0) done = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

  // info is cleared after dsp, because the analysis state keeps a pointer to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace soundgen
