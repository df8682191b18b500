// Fuzz target for the sprite reader: any text either becomes a sprite that writes back and
// reads again to the same text, or is refused with a message naming the file and a line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "df/Sprite.h"
#include "df/SpriteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string origin = "fuzz-spr.txt";
  std::string error;
  std::unique_ptr<df::Sprite> sprite = df::SpriteFile::parse(text, origin, error);
  if (!sprite) {
    FUZZ_CHECK(error.rfind(origin + ":", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(sprite->getFrameCount() >= 1 && sprite->getWidth() >= 1 && sprite->getHeight() >= 1);
  const std::string written = df::SpriteFile::write(*sprite);
  std::unique_ptr<df::Sprite> again = df::SpriteFile::parse(written, origin, error);
  FUZZ_CHECK(again != nullptr);
  FUZZ_CHECK(df::SpriteFile::write(*again) == written);
  return 0;
}
