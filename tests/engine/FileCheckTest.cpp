// Tests of the file check and of every engine reader behind it: a folder, a FIFO with no writer,
// a link to /dev/zero and an oversized file are refused at once with one line naming the file
// and the reason, for sprites, sounds, music and the configuration alike.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "TempDir.h"
#include "df/Config.h"
#include "df/FileCheck.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"

namespace fs = std::filesystem;

namespace {

// The odd things a data file can turn out to be, each made at `path`; `reason` is part of the
// refusal expected. `max_bytes` is the limit of the kind the file is checked as.
struct OddFile {
  // Becomes part of the path as well as the failure trace, so it must be unique in the list and
  // fit in a file name. The sprite lookup in the data file test spells out "directory" by hand.
  const char* name;
  // Returns void because the FIFO maker uses ASSERT_EQ, which compiles only in a function
  // returning void. The oversized maker alone uses `max_bytes`.
  std::function<void(const std::string& path, std::uintmax_t max_bytes)> make;
  const char* reason;
};

// The list is built on the first call and shared by reference afterwards. A test that needs
// another case copies it first.
const std::vector<OddFile>& oddFiles() {
  static const std::vector<OddFile> files = {
      {"directory", [](const std::string& path, std::uintmax_t) { fs::create_directories(path); },
       "is a directory"},
      {"FIFO", [](const std::string& path, std::uintmax_t) { ASSERT_EQ(0, mkfifo(path.c_str(), 0644)); },
       "is a named pipe (FIFO)"},
      {"link-to-dev-zero", [](const std::string& path, std::uintmax_t) { fs::create_symlink("/dev/zero", path); },
       "is a character device"},
      {"oversized",
       [](const std::string& path, std::uintmax_t max_bytes) {
         { std::ofstream(path, std::ios::binary) << "OggS"; }
         // The inner braces end the stream's statement first, so the four bytes are written and
         // the file is closed before it grows. A limit of 1000 gives 1001 bytes, the smallest size
         // that is refused.
         fs::resize_file(path, max_bytes + 1);  // sparse: no disk is used
       },
       "more than the"},
  };
  return files;
}

// The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
TEST(FileCheck, ARegularFileWithinItsSizeIsRead) {
  testsupport::TempDir dir;
  dir.write("ten.txt", "0123456789");
  std::string contents;
  std::string reason;
  EXPECT_EQ(df::FileStatus::READABLE, df::readCheckedFile("ten.txt", 10, contents, reason)) << reason;
  EXPECT_EQ("0123456789", contents);
  EXPECT_TRUE(df::checkReadableFile("ten.txt", 10, reason)) << reason;
  // One byte over the limit is refused, with the sizes.
  EXPECT_EQ(df::FileStatus::REFUSED, df::readCheckedFile("ten.txt", 9, contents, reason));
  EXPECT_EQ("is 10 bytes, more than the 9 read for a file of its kind", reason);
  // `contents` still held the ten digits of the successful read, so this shows that a refusal
  // clears the caller's string instead of leaving old data in it.
  EXPECT_TRUE(contents.empty());
  // A link to a good file is as good as the file.
  fs::create_symlink("ten.txt", "link.txt");
  EXPECT_EQ(df::FileStatus::READABLE, df::readCheckedFile("link.txt", 10, contents, reason)) << reason;
}

// Missing and refused are kept apart because callers treat them differently: the configuration
// stays silent about a missing file but warns about a refused one.
TEST(FileCheck, NothingThereIsMissingAndAnUnreachableFileIsRefused) {
  testsupport::TempDir dir;
  dir.write("file.txt", "x");
  // A symlink can be made before its target exists, so the two links can point at each other.
  // Following either one never reaches a file.
  fs::create_symlink("loop-b", "loop-a");
  fs::create_symlink("loop-a", "loop-b");
  fs::create_symlink("nowhere", "dangling");
  const struct {
    const char* path;
    df::FileStatus status;
    const char* reason;
  } cases[] = {
      {"none.txt", df::FileStatus::MISSING, "no such file"},
      {"dangling", df::FileStatus::MISSING, "no such file"},
      {"no/such/folder/x.txt", df::FileStatus::MISSING, "no such file"},
      {"file.txt/below", df::FileStatus::MISSING, "Not a directory"},
      {"loop-a", df::FileStatus::REFUSED, "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    std::string contents;
    std::string reason;
    EXPECT_EQ(c.status, df::checkFile(c.path, 100, reason)) << c.path;
    EXPECT_EQ(c.reason, reason) << c.path;
    EXPECT_EQ(c.status, df::readCheckedFile(c.path, 100, contents, reason)) << c.path;
    // The bool form gives false for missing and refused alike, so a caller that must tell them
    // apart needs the status.
    EXPECT_FALSE(df::checkReadableFile(c.path, 100, reason)) << c.path;
  }
}

// Opening a FIFO to read normally waits for a writer, and /dev/zero has no end. A check that
// opened or read these first could hang the test rather than fail it.
TEST(FileCheck, OddFilesAreRefusedWithoutBeingRead) {
  testsupport::TempDir dir;
  for (const OddFile& odd : oddFiles()) {
    SCOPED_TRACE(odd.name);
    const std::string path = std::string("odd-") + odd.name;
    odd.make(path, 1000);
    std::string contents;
    std::string reason;
    EXPECT_EQ(df::FileStatus::REFUSED, df::checkFile(path, 1000, reason));
    EXPECT_NE(std::string::npos, reason.find(odd.reason)) << reason;
    EXPECT_EQ(df::FileStatus::REFUSED, df::readCheckedFile(path, 1000, contents, reason));
    EXPECT_NE(std::string::npos, reason.find(odd.reason)) << reason;
    EXPECT_TRUE(contents.empty());
  }
}

using OddDataFileTest = enginetest::ResourceTest;

// Runs three kinds against four odd files. Each load must return -1 and add exactly one log line
// that starts with the method and path and contains the reason.
TEST_F(OddDataFileTest, EveryKindOfDataFileRefusesOddFilesWithOneLogLine) {
  using Load = std::function<int(df::ResourceManager&, const std::string&)>;
  const struct {
    const char* kind;
    const char* method;
    // Each kind has its own limit, so its oversized file is one byte above that limit and not
    // above some common figure.
    std::uintmax_t max_bytes;
    Load load;
  } kinds[] = {
      {"sprite", "loadSprite", df::MAX_SPRITE_FILE_BYTES,
       [](df::ResourceManager& r, const std::string& path) { return r.loadSprite(path, path); }},
      {"sound", "loadSound", df::MAX_SOUND_FILE_BYTES,
       [](df::ResourceManager& r, const std::string& path) { return r.loadSound(path, path); }},
      {"music", "loadMusic", df::MAX_MUSIC_FILE_BYTES,
       [](df::ResourceManager& r, const std::string& path) { return r.loadMusic(path, path); }},
  };
  for (const auto& kind : kinds) {
    for (const OddFile& odd : oddFiles()) {
      SCOPED_TRACE(std::string(kind.kind) + " that is a " + odd.name);
      // Kind and name together give every round a fresh path, such as data/sound-FIFO. This
      // matters because mkfifo and create_symlink fail when the path already exists.
      const std::string path = std::string("data/") + kind.kind + "-" + odd.name;
      fs::create_directories("data");
      odd.make(path, kind.max_bytes);
      const size_t before = logLines().size();
      EXPECT_EQ(-1, kind.load(resources(), path));
      const std::vector<std::string> lines = logLines();
      // ASSERT rather than EXPECT: once it holds there is at least one line, so back() below is
      // valid.
      ASSERT_EQ(before + 1, lines.size());
      const std::string& line = lines.back();
      // A find result of 0 means the line begins with this text, which is stricter than merely
      // containing it.
      EXPECT_EQ(0u, line.find(std::string("ResourceManager::") + kind.method + "(): cannot load '" + path + "'"))
          << line;
      EXPECT_NE(std::string::npos, line.find(odd.reason)) << line;
    }
  }
  // The loaders were given the path as the label too, so this asks whether a failed load left an
  // entry behind.
  EXPECT_EQ(nullptr, resources().getSprite("data/sprite-directory"));
  // A good file after the odd ones still loads.
  dir.write("data/ok-spr.txt", "frames 1\nwidth 1\nheight 1\nframe\nx\nend\n");
  EXPECT_EQ(0, resources().loadSprite("data/ok-spr.txt", "ok"));
}

TEST(OddConfigFileTest, GivesOneWarningAndTheDefaults) {
  testsupport::TempDir dir;
  fs::create_symlink("loop-b", "loop-a");
  fs::create_symlink("loop-a", "loop-b");
  // A copy, so the link loop added below does not reach the list the other tests share.
  std::vector<OddFile> odd = oddFiles();
  odd.push_back({"link-loop",
                 [](const std::string& path, std::uintmax_t) { fs::create_symlink("loop-a", path); },
                 "Too many levels of symbolic links"});
  for (const OddFile& file : odd) {
    SCOPED_TRACE(file.name);
    const std::string path = std::string("config-") + file.name;
    file.make(path, df::MAX_CONFIG_FILE_BYTES);
    const df::Config config = df::Config::fromFile(path);
    // Stops the test here if there is no warning, since the lines below index the first one.
    ASSERT_EQ(1u, config.warnings.size());
    EXPECT_EQ(0u, config.warnings[0].find(path + ": cannot be read (")) << config.warnings[0];
    EXPECT_NE(std::string::npos, config.warnings[0].find(file.reason)) << config.warnings[0];
    EXPECT_NE(std::string::npos, config.warnings[0].find("every setting keeps its default")) << config.warnings[0];
    // Compares with a freshly made Config rather than written-out values, so a changed default
    // needs no change here.
    const df::Config defaults;
    EXPECT_EQ(defaults.frame_time, config.frame_time);
    EXPECT_EQ(defaults.window_title, config.window_title);
    EXPECT_EQ(defaults.frontend, config.frontend);
  }
  // Missing stays silent; a good file is read.
  EXPECT_TRUE(df::Config::fromFile("none.txt").warnings.empty());
  dir.write("good.txt", "frame_time = 50\n");
  EXPECT_EQ(50, df::Config::fromFile("good.txt").frame_time);
}

}  // namespace
