// Reading a file when memory runs out: every large allocation made while a sprite, the
// configuration or any checked file is read fails with std::bad_alloc, and each reader turns
// that into a refusal with its reason instead of letting the program abort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "TempDir.h"
#include "df/Config.h"
#include "df/FileCheck.h"
#include "df/Sprite.h"
#include "df/SpriteFile.h"

namespace {
// Allocations of at least this many bytes fail while it is non-zero.
std::size_t g_fail_from_bytes = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (g_fail_from_bytes != 0 && size >= g_fail_from_bytes) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Large allocations fail for the life of the object.
class LargeAllocationsFail {
 public:
  explicit LargeAllocationsFail(std::size_t from_bytes) { g_fail_from_bytes = from_bytes; }
  ~LargeAllocationsFail() { g_fail_from_bytes = 0; }
};

// A sprite of one frame, `width` columns by `height` rows, each row one 'x' (the rest blank).
std::string spriteText(int width, int height) {
  std::string text = "frames 1\nwidth " + std::to_string(width) + "\nheight " + std::to_string(height) + "\nframe\n";
  for (int y = 0; y < height; ++y) text += "x\n";
  return text + "end\n";
}

TEST(AllocationFailure, TheFailingAllocatorReallyFails) {
  LargeAllocationsFail fail(1000);
  EXPECT_THROW(std::string(2000, 'x'), std::bad_alloc);
}

TEST(AllocationFailure, ReadingACheckedFileIsRefused) {
  testsupport::TempDir dir;
  dir.write("big.txt", std::string(200000, 'x'));
  std::string contents;
  std::string reason;
  {
    LargeAllocationsFail fail(100000);
    EXPECT_EQ(df::FileStatus::REFUSED, df::readCheckedFile("big.txt", 1000000, contents, reason));
  }
  EXPECT_EQ("not enough memory to read it", reason);
  EXPECT_TRUE(contents.empty());
  EXPECT_EQ(df::FileStatus::READABLE, df::readCheckedFile("big.txt", 1000000, contents, reason)) << reason;
  EXPECT_EQ(200000u, contents.size());
}

TEST(AllocationFailure, ASpriteIsRefusedWhetherReadingOrParsingRunsOut) {
  testsupport::TempDir dir;
  // A 256 x 256 frame is a small file to read but a large block of cells to build.
  const std::string big_frame = spriteText(256, 256);
  dir.write("big-spr.txt", big_frame);
  std::string error;
  {
    LargeAllocationsFail fail(10000);  // the file's 560 bytes fit, its 65536 cells do not
    EXPECT_EQ(nullptr, df::SpriteFile::load("big-spr.txt", error));
  }
  EXPECT_EQ("big-spr.txt: not enough memory to read it", error);
  {
    LargeAllocationsFail fail(big_frame.size() / 2);  // not even the file's text fits
    EXPECT_EQ(nullptr, df::SpriteFile::load("big-spr.txt", error));
  }
  EXPECT_EQ("big-spr.txt: not read: not enough memory to read it", error);
  std::unique_ptr<df::Sprite> sprite = df::SpriteFile::load("big-spr.txt", error);
  ASSERT_NE(nullptr, sprite) << error;
  EXPECT_EQ(256, sprite->getWidth());
}

TEST(AllocationFailure, TheConfigurationFallsBackToItsDefaultsWithAWarning) {
  testsupport::TempDir dir;
  dir.write("df-config.txt", "frame_time = 50\n#" + std::string(60000, ' ') + "\n");
  df::Config config;
  {
    LargeAllocationsFail fail(30000);
    config = df::Config::fromFile("df-config.txt");
  }
  EXPECT_EQ(33, config.frame_time);
  ASSERT_EQ(1u, config.warnings.size());
  EXPECT_EQ("df-config.txt: cannot be read (not enough memory to read it); every setting keeps its default",
            config.warnings[0]);
  EXPECT_EQ(50, df::Config::fromFile("df-config.txt").frame_time);
}

}  // namespace
