// Tests of the structural Ogg Vorbis check the browser build uses: on a table of good and bad
// files it must give the same verdict as the decoding check of the native builds.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "audio/AudioFileCheck.h"
#include "audio/OggVorbisHeaders.h"

namespace {

struct Case {
  const char* name;
  std::string content;
  bool accepted;
};

TEST(OggVorbisHeadersTest, AgreesWithTheDecoderOnGoodAndBadFiles) {
  testsupport::TempDir dir;
  const std::string sound = testsupport::oggSound();
  std::string zero_channels = sound;
  zero_channels[27 + 1 + 11] = '\0';  // first page: 27 header bytes, 1 lacing byte, then the packet
  std::string other_packet = sound;
  other_packet[27 + 1] = '\x03';  // the first packet is no longer the identification header
  const Case cases[] = {
      {"good.ogg", sound, true},
      {"empty.ogg", "", false},
      {"wave.ogg", "RIFF....WAVE", false},
      {"fake.ogg", std::string("OggS") + std::string(60, '\0'), false},
      {"cut-in-headers.ogg", sound.substr(0, 200), false},
      {"zero-channels.ogg", zero_channels, false},
      {"headers-out-of-order.ogg", other_packet, false},
      {"text-after-page.ogg", sound.substr(0, 58) + std::string(300, 'x'), false},
  };
  for (const Case& c : cases) {
    dir.write(c.name, c.content);
    std::string decoded_error, header_error;
    const int decoded = df::checkAudioFile(c.name, decoded_error);
    const int by_headers = df::checkOggVorbisHeaders(c.name, header_error);
    EXPECT_EQ(c.accepted ? 0 : -1, decoded) << c.name << ": " << decoded_error;
    EXPECT_EQ(decoded, by_headers) << c.name << ": " << header_error;
    if (by_headers != 0) {
      EXPECT_NE(std::string::npos, header_error.find(c.name)) << header_error;
    }
  }
  std::string error;
  EXPECT_EQ(-1, df::checkOggVorbisHeaders("missing.ogg", error));
  EXPECT_NE(std::string::npos, error.find("cannot open 'missing.ogg'")) << error;
}

// Every sound and music file the game ships passes the structural check.
TEST(OggVorbisHeadersTest, TakesEveryFileOfTheGame) {
  const std::string folder = std::string(POUNCE_SOURCE_DIR) + "/sounds/";
  DIR* listing = opendir(folder.c_str());
  ASSERT_NE(nullptr, listing);
  std::vector<std::string> files;
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) files.push_back(folder + name);
  }
  closedir(listing);
  ASSERT_GT(files.size(), 10u);
  for (const std::string& path : files) {
    std::string error;
    EXPECT_EQ(0, df::checkOggVorbisHeaders(path, error)) << error;
  }
}

}  // namespace
