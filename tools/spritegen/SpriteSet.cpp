// Builds the sprite set: one art file per pose or picture, read with the engine's own strict
// parser, coloured by player (one cyan, two red) and mirrored where a sprite faces left.
#include "SpriteSet.h"

#include <memory>

#include "Mirror.h"
#include "df/SpriteFile.h"

namespace spritegen {

namespace {

// Each sprite takes the same path: ArtReader loads its art file and sets label and colour, then a
// copy joins the output list with its path and kind. Art that fails adds a line to problems and
// its sprite is left out, but the build goes on, so one run can report several bad files. Art is
// read afresh for each sprite, which lets one file serve both players and both facings. The order
// of the blocks in build is the order of the returned list.
df::Color playerColor(int player) { return player == 1 ? df::CYAN : df::RED; }

class ArtReader {
 public:
  // The problem list is held by reference, so it must outlive the reader.
  ArtReader(const std::string& dir, std::vector<std::string>& problems) : m_dir(dir), m_problems(problems) {}

  // The art file's sprite with label and colour set; nullptr (and a problem) when it fails.
  std::unique_ptr<df::Sprite> read(const std::string& art, const std::string& label, df::Color color,
                                   bool mirrored_later) {
    std::string error;
    std::unique_ptr<df::Sprite> s = df::SpriteFile::load(m_dir + "/" + art, error);
    if (!s) {
      m_problems.push_back(error);
      return nullptr;
    }
    // Cats pass true for both facings, so a glyph with no mirror image drops the right-facing
    // sprite too, and the same art is reported four times: two players by two facings.
    if (mirrored_later) {
      const std::string unknown = Mirror::unknownGlyphs(*s);
      if (!unknown.empty()) {
        m_problems.push_back(art + ": glyphs with no mirror image: '" + unknown + "'");
        return nullptr;
      }
    }
    s->setLabel(label);
    s->setColor(color);
    return s;
  }

 private:
  std::string m_dir;
  std::vector<std::string>& m_problems;
};

// A null sprite is skipped silently because the reader has already recorded the reason. Pose ""
// and facing 1 are fillers here, as both fields matter for characters only.
void add(std::vector<MadeSprite>& out, const std::string& label, const std::string& path, SpriteKind kind,
         int player, const std::string& art, const df::Sprite* sprite) {
  if (sprite != nullptr) out.push_back({label, path, kind, player, "", 1, art, *sprite});
}

}  // namespace

const std::vector<std::string>& SpriteSet::poses() {
  // "firing" must stay last: build pairs the poses before it with each facing, then appends firing
  // by name.
  static const std::vector<std::string> list = {"standing", "standing_disabled", "wall",
                                                "falling",  "jumping",           "stomping",
                                                "running",  "running_disabled",  "firing"};
  return list;
}

std::string SpriteSet::playerWord(int player) { return player == 1 ? "one" : "two"; }

std::string SpriteSet::fileText(const MadeSprite& made) {
  return "# " + made.label + ", made by tools/spritegen from tools/spritegen/art/" + made.art + ".\n" +
         "# Edit the art and run spritegen again rather than changing this file.\n" + df::SpriteFile::write(made.sprite);
}

std::vector<MadeSprite> SpriteSet::build(const std::string& art_dir, std::vector<std::string>& problems) {
  ArtReader reader(art_dir, problems);
  std::vector<MadeSprite> out;

  // Cats: per player, the eight poses facing right, the same facing left, then firing right, left.
  struct Slot {
    std::string pose;
    int facing;
  };
  std::vector<Slot> order;
  for (int facing : {1, 0}) {
    // Stopping before the ninth pose gives slots 0-7 facing right and 8-15 facing left. Firing
    // takes 16 and 17, so in a full set player two's cats start at index 18.
    for (size_t i = 0; i + 1 < poses().size(); i++) order.push_back({poses()[i], facing});
  }
  order.push_back({"firing", 1});
  order.push_back({"firing", 0});
  for (int player : {1, 2}) {
    const std::string word = playerWord(player);
    for (const Slot& slot : order) {
      const std::string label = word + "_character_" + (slot.facing == 1 ? "right" : "left") + "_" + slot.pose;
      auto art = reader.read("character_" + slot.pose + ".txt", label, playerColor(player), true);
      if (!art) continue;
      df::Sprite sprite = slot.facing == 1 ? *art : Mirror::sprite(*art);
      out.push_back({label, "sprites/" + word + "/" + label + "-spr.txt", CHARACTER, player, slot.pose,
                     slot.facing, "character_" + slot.pose + ".txt", sprite});
    }
  }

  for (int player : {1, 2}) {
    const std::string label = playerWord(player) + "_laser";
    // The temporary unique_ptr lives until add returns, so the raw pointer stays valid while the
    // sprite is copied.
    add(out, label, "sprites/" + label + "-spr.txt", LASER, player, "laser.txt",
        reader.read("laser.txt", label, playerColor(player), false).get());
  }
  // Player two's cat faces left when it comes back, so its marker is drawn mirrored.
  for (int player : {1, 2}) {
    const std::string label = playerWord(player) + "_respawn";
    // The mirror check runs for player two alone, so a glyph without a mirror image still leaves
    // player one's marker in the set.
    auto art = reader.read("respawn.txt", label, playerColor(player), player == 2);
    if (!art) continue;
    const df::Sprite sprite = player == 2 ? Mirror::sprite(*art) : *art;
    add(out, label, "sprites/" + label + "-spr.txt", RESPAWN, player, "respawn.txt", &sprite);
  }
  add(out, "terrain_simple", "sprites/terrain_simple-spr.txt", PLATFORM, 0, "terrain_simple.txt",
      reader.read("terrain_simple.txt", "terrain_simple", df::GREEN, false).get());
  add(out, "terrain_wall", "sprites/terrain_wall-spr.txt", WALL, 0, "terrain_wall.txt",
      reader.read("terrain_wall.txt", "terrain_wall", df::YELLOW, false).get());
  add(out, "gamestart", "sprites/gamestart-spr.txt", TITLE, 0, "gamestart.txt",
      reader.read("gamestart.txt", "gamestart", df::YELLOW, false).get());
  for (int player : {1, 2}) {
    const std::string word = playerWord(player);
    add(out, word + "_deatheffect", "sprites/" + word + "/" + word + "_deatheffect-spr.txt", DEATH_EFFECT, player,
        "deatheffect.txt", reader.read("deatheffect.txt", word + "_deatheffect", playerColor(player), false).get());
  }
  for (int player : {1, 2}) {
    const std::string word = playerWord(player);
    // Each player has a separate picture here, unlike the laser and death effect, which recolour
    // one shared file.
    add(out, word + "_gameover", "sprites/" + word + "_gameover-spr.txt", GAME_OVER, player,
        "gameover_" + word + ".txt", reader.read("gameover_" + word + ".txt", word + "_gameover", playerColor(player), false).get());
  }
  return out;
}

}  // namespace spritegen
