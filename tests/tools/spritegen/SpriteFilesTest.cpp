// The committed sprites/ folder: all 47 files the game loads are there and load without a
// fault, keep the size table, face both ways, and are exactly what the generator writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Mirror.h"
#include "TempDir.h"
#include "df/Sprite.h"
#include "df/SpriteFile.h"

namespace spritegen {
namespace {

namespace fs = std::filesystem;

// Loads the committed sprites through the game's own sprite loader and compares them with fixed
// size limits, with each other and with a fresh run of the generator. gamePaths() is the reference
// list, and its relative paths are used both under the source folder and under a temporary one.
// Loading goes through loadCommitted(), which reports a bad file and lets the test move on to the
// next. The last two tests run the generator as a separate program, once on the real art and once
// on art with a fault.
const std::string SOURCE = POUNCE_SOURCE_DIR;
// Nine poses for two players and two facings make 36 cat files. The names are parts of file names,
// so they must match them exactly.
const char* const POSES[] = {"standing", "standing_disabled", "wall",    "falling",         "jumping",
                             "stomping", "running",           "running_disabled", "firing"};

// The player's name is used twice, as folder and as file prefix: "one", "left", "wall" give
// sprites/one/one_character_left_wall-spr.txt.
std::string characterPath(const std::string& player, const std::string& facing, const std::string& pose) {
  return "sprites/" + player + "/" + player + "_character_" + facing + "_" + pose + "-spr.txt";
}

// The paths the game's start-up loads, relative to its working folder.
std::vector<std::string> gamePaths() {
  std::vector<std::string> paths;
  for (const char* player : {"one", "two"}) {
    for (const char* facing : {"right", "left"}) {
      for (const char* pose : POSES) paths.push_back(characterPath(player, facing, pose));
    }
  }
  // These eleven come on top of the 36 cats and bring the list to 47.
  for (const char* p : {"sprites/one_laser-spr.txt", "sprites/two_laser-spr.txt", "sprites/one_respawn-spr.txt",
                        "sprites/two_respawn-spr.txt", "sprites/terrain_simple-spr.txt",
                        "sprites/terrain_wall-spr.txt", "sprites/gamestart-spr.txt",
                        "sprites/one/one_deatheffect-spr.txt", "sprites/two/two_deatheffect-spr.txt",
                        "sprites/one_gameover-spr.txt", "sprites/two_gameover-spr.txt"}) {
    paths.push_back(p);
  }
  return paths;
}

// A failed load is recorded as a non-fatal failure and returned as null, so callers must test the
// pointer before using it.
std::unique_ptr<df::Sprite> loadCommitted(const std::string& path) {
  std::string error;
  std::unique_ptr<df::Sprite> s = df::SpriteFile::load(SOURCE + "/" + path, error);
  EXPECT_NE(s, nullptr) << error;
  return s;
}

TEST(SpriteFiles, AllLoadWithoutAFaultInTheirPlayersColour) {
  const std::vector<std::string> paths = gamePaths();
  ASSERT_EQ(paths.size(), 47u);
  for (const std::string& path : paths) {
    std::unique_ptr<df::Sprite> s = loadCommitted(path);
    if (!s) continue;
    const std::string name = fs::path(path).filename().string();
    // rfind with position 0 matches only at the start of the name. Terrain and title files have
    // neither prefix, so no colour is asked of them.
    if (name.rfind("one_", 0) == 0) {
      EXPECT_EQ(s->getColor(), df::CYAN) << path;
    }
    if (name.rfind("two_", 0) == 0) {
      EXPECT_EQ(s->getColor(), df::RED) << path;
    }
  }
}

TEST(SpriteFiles, KeepTheSizeTable) {
  // Both ends of each range are allowed, and equal ends demand an exact size, as for the 10 x 2
  // platform.
  struct Size {
    const char* path;
    int min_w, max_w, min_h, max_h, min_frames, max_frames;
  } sizes[] = {
      {"sprites/terrain_simple-spr.txt", 10, 10, 2, 2, 1, 256},
      {"sprites/terrain_wall-spr.txt", 2, 2, 14, 14, 1, 256},
      {"sprites/one_laser-spr.txt", 38, 42, 1, 3, 6, 10},
      {"sprites/two_laser-spr.txt", 38, 42, 1, 3, 6, 10},
      {"sprites/one/one_deatheffect-spr.txt", 6, 12, 6, 10, 8, 15},
      {"sprites/two/two_deatheffect-spr.txt", 6, 12, 6, 10, 8, 15},
      {"sprites/one_respawn-spr.txt", 6, 12, 6, 10, 10, 20},
      {"sprites/two_respawn-spr.txt", 6, 12, 6, 10, 10, 20},
      {"sprites/one_gameover-spr.txt", 1, 80, 1, 24, 4, 4},
      {"sprites/two_gameover-spr.txt", 1, 80, 1, 24, 4, 4},
      {"sprites/gamestart-spr.txt", 1, 80, 1, 24, 2, 256},
  };
  for (const Size& z : sizes) {
    std::unique_ptr<df::Sprite> s = loadCommitted(z.path);
    if (!s) continue;
    EXPECT_GE(s->getWidth(), z.min_w) << z.path;
    EXPECT_LE(s->getWidth(), z.max_w) << z.path;
    EXPECT_GE(s->getHeight(), z.min_h) << z.path;
    EXPECT_LE(s->getHeight(), z.max_h) << z.path;
    EXPECT_GE(s->getFrameCount(), z.min_frames) << z.path;
    EXPECT_LE(s->getFrameCount(), z.max_frames) << z.path;
  }
  // A knocked-out cat is back in under 2 seconds (60 steps).
  for (const char* p : {"one", "two"}) {
    std::unique_ptr<df::Sprite> d = loadCommitted(std::string("sprites/") + p + "/" + p + "_deatheffect-spr.txt");
    std::unique_ptr<df::Sprite> r = loadCommitted(std::string("sprites/") + p + "_respawn-spr.txt");
    if (d && r) {
      // The table above already holds the two to 15 + 20 = 35 frames at most. This states the time
      // limit itself, so it still guards the wait if those ranges are widened.
      EXPECT_LT(d->getFrameCount() + r->getFrameCount(), 60) << p;
    }
  }
}

TEST(SpriteFiles, EveryCatIsEightRowsAndOneWidth) {
  // One sprite serves as the measure for all the others, so the test stops if it cannot be loaded.
  std::unique_ptr<df::Sprite> first = loadCommitted(characterPath("one", "right", "standing"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getHeight(), 8);
  EXPECT_GE(first->getWidth(), 7);
  EXPECT_LE(first->getWidth(), 9);
  for (const char* player : {"one", "two"}) {
    for (const char* facing : {"right", "left"}) {
      for (const char* pose : POSES) {
        std::unique_ptr<df::Sprite> s = loadCommitted(characterPath(player, facing, pose));
        if (!s) continue;
        EXPECT_EQ(s->getWidth(), first->getWidth()) << player << facing << pose;
        EXPECT_EQ(s->getHeight(), first->getHeight()) << player << facing << pose;
      }
    }
  }
}

TEST(SpriteFiles, LeftFacingCatsAreMirrorsOfRightFacingOnes) {
  for (const char* player : {"one", "two"}) {
    for (const char* pose : POSES) {
      std::unique_ptr<df::Sprite> right = loadCommitted(characterPath(player, "right", pose));
      std::unique_ptr<df::Sprite> left = loadCommitted(characterPath(player, "left", pose));
      if (!right || !left) continue;
      // The loop below uses the right sprite's frame count to index the left one, so a mismatch
      // must stop the test first.
      ASSERT_EQ(left->getFrameCount(), right->getFrameCount()) << player << pose;
      for (int i = 0; i < right->getFrameCount(); i++) {
        EXPECT_EQ(left->getFrame(i).getString(), Mirror::frame(right->getFrame(i)).getString())
            << player << " " << pose << " frame " << i;
        // A drawing that is its own mirror image would pass the check above while facing neither
        // way, so the two sides must also differ.
        EXPECT_NE(left->getFrame(i).getString(), right->getFrame(i).getString()) << player << " " << pose;
      }
    }
  }
}

// Paths are taken relative to the root's parent, so they begin with "sprites/" and can be compared
// with gamePaths(). generic_string() gives forward slashes on every platform, and the set makes
// the order of the directory walk irrelevant.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root.parent_path()).generic_string());
  }
  return files;
}

TEST(SpriteFiles, TheGeneratorWritesExactlyTheCommittedFiles) {
  testsupport::TempDir dir;
  // Error output goes into out.txt as well, so a failed run can show its reason in the test
  // message.
  const std::string cmd = std::string(SPRITEGEN_EXE) + " " + SOURCE + "/tools/spritegen/art . > out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testsupport::readFile("out.txt");
  // Only the sprites folder is searched, which leaves out.txt beside it out of the comparison.
  const std::set<std::string> written = filesUnder(fs::path(dir.path()) / "sprites");
  const std::set<std::string> committed = filesUnder(fs::path(SOURCE) / "sprites");
  const std::vector<std::string> paths = gamePaths();
  EXPECT_EQ(written, std::set<std::string>(paths.begin(), paths.end()));
  // Equal sets mean that a leftover file in the committed folder fails the test just as a missing
  // one does.
  EXPECT_EQ(committed, written);
  for (const std::string& path : written) {
    // The bare path is read from the temporary working folder, the other from the source tree.
    EXPECT_TRUE(testsupport::readFile(path) == testsupport::readFile(SOURCE + "/" + path))
        << path << " differs from what the generator writes: run spritegen tools/spritegen/art .";
  }
}

TEST(SpriteFiles, TheGeneratorWritesNothingWhenARuleBreaks) {
  testsupport::TempDir dir;
  // The faulty file goes into a copy, so the real art is left alone.
  dir.copyFromSource("tools/spritegen/art", "art");
  // The art is well formed, with both rows 9 wide as declared, so it is the size rule that refuses
  // it and not the parser.
  dir.write("art/terrain_simple.txt", "frames 1\nwidth 9\nheight 2\nframe\n=========\n/\\/\\/\\/\\/\nend\n");
  const std::string cmd = std::string(SPRITEGEN_EXE) + " art . > out.txt 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_NE(testsupport::readFile("out.txt").find("terrain_simple: 9 x 2, 1 frames, must be 10 x 2"), std::string::npos)
      << testsupport::readFile("out.txt");
  // Not even the folder may exist: one broken rule must stop the run before anything is written,
  // including the sprites that are fine.
  EXPECT_FALSE(fs::exists("sprites"));
}

}  // namespace
}  // namespace spritegen
