// spritegen: makes the game's 47 sprite files from the source art and checks the size rules.
// Usage: spritegen ART_DIR OUT_DIR; writes OUT_DIR/sprites/... only when every rule holds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SpriteRules.h"
#include "SpriteSet.h"

// Builds the whole set in memory, gathers reading problems and broken rules in one list, and
// starts writing only if that list is empty. Exit status is 2 for wrong usage, 1 for problems or a
// failed write, and 0 on success. Writing stops at the first file that fails, leaving those
// already written in place.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ART_DIR OUT_DIR\n", argv[0]);
    return 2;
  }
  std::vector<std::string> problems;
  const std::vector<spritegen::MadeSprite> set = spritegen::SpriteSet::build(argv[1], problems);
  for (const std::string& p : spritegen::SpriteRules::check(set)) problems.push_back(p);
  if (!problems.empty()) {
    for (const std::string& p : problems) std::fprintf(stderr, "spritegen: %s\n", p.c_str());
    std::fprintf(stderr, "spritegen: %zu problems, nothing written\n", problems.size());
    return 1;
  }
  const std::filesystem::path out_dir = argv[2];
  for (const spritegen::MadeSprite& m : set) {
    const std::filesystem::path path = out_dir / m.path;
    std::error_code ec;
    // The error code keeps this call from throwing; a folder that could not be made shows up below
    // as a stream that failed to open.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << spritegen::SpriteSet::fileText(m);
    if (!out) {
      std::fprintf(stderr, "spritegen: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  std::printf("%zu sprites written under %s\n", set.size(), (out_dir / "sprites").string().c_str());
  return 0;
}
