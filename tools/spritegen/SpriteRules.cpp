// Rule checks, one function per kind of sprite. Sizes come from the game's layout: the box
// of every object is its sprite's size, so these numbers decide how the game plays.
#include "SpriteRules.h"

#include <cstdlib>
#include <map>
#include <set>

#include "Mirror.h"

namespace spritegen {

namespace {

using Problems = std::vector<std::string>;

// Checks a whole set of sprites and returns the broken rules as readable lines. SpriteRules::check
// gathers the cats first, because the first cat's size is the yardstick for the laser, death,
// respawn and game-over rules, then hands each other sprite to the rule for its kind. The checks
// append to one shared Problems list instead of stopping at the first fault, so a single run can
// report many. An empty list means that no rule was broken.
std::string sizeText(const df::Sprite& s) {
  return std::to_string(s.getWidth()) + " x " + std::to_string(s.getHeight()) + ", " +
         std::to_string(s.getFrameCount()) + " frames";
}

// A space is the cell that isn't drawn, so a blank row is one made of spaces alone.
bool rowBlank(const df::Frame& f, int y) {
  for (int x = 0; x < f.getWidth(); x++) {
    if (f.getCell(x, y) != ' ') return false;
  }
  return true;
}

bool columnBlank(const df::Frame& f, int x) {
  for (int y = 0; y < f.getHeight(); y++) {
    if (f.getCell(x, y) != ' ') return false;
  }
  return true;
}

bool frameHas(const df::Frame& f, char c) { return f.getString().find(c) != std::string::npos; }

// Rebuilds each row and searches it alone, so text that is split over two rows doesn't count as
// shown.
bool frameHasText(const df::Frame& f, const std::string& text) {
  for (int y = 0; y < f.getHeight(); y++) {
    std::string row;
    for (int x = 0; x < f.getWidth(); x++) row += f.getCell(x, y);
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// Both ends are included.
bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Judges the cats as a group: the first one sets the size for the rest, and each is also held to
// the fixed limits. One sprite may therefore give several lines.
void checkCharacters(const std::vector<const MadeSprite*>& cats, Problems& out) {
  // The code below reads cats[0], so an empty list has to stop here.
  if (cats.empty()) return;
  const df::Sprite& first = cats[0]->sprite;
  for (const MadeSprite* m : cats) {
    const df::Sprite& s = m->sprite;
    if (s.getWidth() != first.getWidth() || s.getHeight() != first.getHeight()) {
      out.push_back(m->label + ": " + sizeText(s) + ", but " + cats[0]->label + " is " + sizeText(first) +
                    ": every cat sprite must have one size");
    }
    if (s.getHeight() != SpriteRules::CHARACTER_HEIGHT) {
      out.push_back(m->label + ": " + std::to_string(s.getHeight()) + " rows, must be " +
                    std::to_string(SpriteRules::CHARACTER_HEIGHT));
    }
    if (!inRange(s.getWidth(), SpriteRules::CHARACTER_MIN_WIDTH, SpriteRules::CHARACTER_MAX_WIDTH)) {
      out.push_back(m->label + ": " + std::to_string(s.getWidth()) + " columns, must be 7 to 9");
    }
    if ((m->pose == "running" || m->pose == "running_disabled") && !inRange(s.getFrameCount(), 2, 4)) {
      out.push_back(m->label + ": a running cat needs 2 to 4 frames, has " + std::to_string(s.getFrameCount()));
    }
    for (int i = 0; i < s.getFrameCount(); i++) {
      const df::Frame f = s.getFrame(i);
      if (rowBlank(f, f.getHeight() - 1)) {
        out.push_back(m->label + ": frame " + std::to_string(i + 1) +
                      " has a blank bottom row: the cat would float above the floor");
      }
      // Matches the word anywhere in the pose, so "running_disabled" needs stars too, and in every
      // frame.
      if (m->pose.find("disabled") != std::string::npos && !frameHas(f, '*')) {
        out.push_back(m->label + ": frame " + std::to_string(i + 1) + " shows no stun stars '*'");
      }
    }
  }
  // Poses must be told apart: the first frames of one cat's poses all differ.
  std::map<std::string, const MadeSprite*> seen;
  for (const MadeSprite* m : cats) {
    // Player and facing are part of the key, so two players, or the two directions, may share a
    // drawing. Only poses of one cat facing one way are compared.
    const std::string key = std::to_string(m->player) + std::to_string(m->facing) + m->sprite.getFrame(0).getString();
    auto it = seen.find(key);
    if (it != seen.end()) {
      out.push_back(m->label + ": looks the same as " + it->second->label);
    } else {
      // Only the first sprite with a drawing is remembered, so a third copy is reported against
      // the first, not the second.
      seen[key] = m;
    }
  }
}

// Needs the cat's width to know how much of each end lies over the owner.
void checkLaser(const MadeSprite& m, int cat_width, Problems& out) {
  const df::Sprite& s = m.sprite;
  if (!inRange(s.getWidth(), SpriteRules::LASER_MIN_WIDTH, SpriteRules::LASER_MAX_WIDTH) ||
      !inRange(s.getHeight(), 1, SpriteRules::LASER_MAX_HEIGHT) ||
      !inRange(s.getFrameCount(), SpriteRules::LASER_MIN_FRAMES, SpriteRules::LASER_MAX_FRAMES)) {
    out.push_back(m.label + ": " + sizeText(s) + ", must be 38 to 42 x 1 to 3, 6 to 10 frames");
    // A sprite of the wrong size gets this one message, and the column tests below can count on a
    // beam far wider than its two blank ends.
    return;
  }
  // The beam starts inside its owner's box; those columns must stay blank (not drawn).
  const int blank_ends = cat_width / 2;
  for (int i = 0; i < s.getFrameCount(); i++) {
    const df::Frame f = s.getFrame(i);
    // k counts inwards from both ends at once. A cat 7 wide gives 3 blank columns: for a beam of
    // 40 these are 0 to 2 and 39 down to 37.
    for (int k = 0; k < blank_ends; k++) {
      if (!columnBlank(f, k) || !columnBlank(f, f.getWidth() - 1 - k)) {
        out.push_back(m.label + ": frame " + std::to_string(i + 1) + " draws over its owner: the " +
                      std::to_string(blank_ends) + " columns at each end must be blank");
        // One message per frame is enough, however many columns are drawn on.
        break;
      }
    }
    // The mirror reverses each row and swaps direction glyphs, so "<==>" equals its mirror image
    // while "==>" turns into "<==" and is reported.
    if (Mirror::frame(f).getString() != f.getString()) {
      out.push_back(m.label + ": frame " + std::to_string(i + 1) +
                    " is not mirror-symmetric, so it reads wrong when fired to the left");
    }
  }
}

// Shared by the death and respawn effects, which differ only in their frame limits. With no cat in
// the set the size rule is skipped, but the frame count is still checked.
void checkAboutCatSize(const MadeSprite& m, const df::Sprite* cat, int min_frames, int max_frames, Problems& out) {
  const df::Sprite& s = m.sprite;
  if (!inRange(s.getFrameCount(), min_frames, max_frames)) {
    out.push_back(m.label + ": " + std::to_string(s.getFrameCount()) + " frames, must be " +
                  std::to_string(min_frames) + " to " + std::to_string(max_frames));
  }
  // The size may differ by 3 columns and 2 rows either way: beside a cat 8 wide, widths from 5 to
  // 11 pass.
  if (cat != nullptr && (std::abs(s.getWidth() - cat->getWidth()) > 3 || std::abs(s.getHeight() - cat->getHeight()) > 2)) {
    out.push_back(m.label + ": " + sizeText(s) + ", not about the cat's size");
  }
}

// Size and frame count come first, and a failure there ends the check. Without a cat there is no
// winner to keep visible, so the cell test is left out.
void checkGameOver(const MadeSprite& m, const df::Sprite* cat, Problems& out) {
  const df::Sprite& s = m.sprite;
  if (s.getWidth() > SpriteRules::VIEW_WIDTH || s.getHeight() > SpriteRules::VIEW_HEIGHT ||
      s.getFrameCount() != SpriteRules::GAME_OVER_FRAMES) {
    out.push_back(m.label + ": " + sizeText(s) + ", must fit 80 x 24 with 4 frames");
    return;
  }
  if (cat == nullptr) return;
  // The picture is centred in the view and drawn over the winner, frozen at the top centre:
  // the cells over the winner must be blank (not drawn) or the winner is hidden.
  const int left = SpriteRules::VIEW_WIDTH / 2 - s.getWidth() / 2;
  const int top = SpriteRules::VIEW_HEIGHT / 2 - s.getHeight() / 2;
  // The halves are whole numbers: in a view 80 wide, a picture of 60 starts at 40 - 30 = 10 and a
  // cat of 7 at 40 - 3 = 37, which is column 27 of the picture.
  const int cat_left = SpriteRules::VIEW_WIDTH / 2 - cat->getWidth() / 2;
  const int cat_top = SpriteRules::WINNER_Y - cat->getHeight() / 2;
  for (int i = 0; i < s.getFrameCount(); i++) {
    const df::Frame f = s.getFrame(i);
    bool covered = false;
    // Both loops also stop at the first drawn cell, so a frame is reported once.
    for (int y = cat_top; y < cat_top + cat->getHeight() && !covered; y++) {
      for (int x = cat_left; x < cat_left + cat->getWidth() && !covered; x++) {
        // x and y are places in the view; taking off left and top turns them into cells of the
        // picture.
        covered = f.getCell(x - left, y - top) != ' ';
      }
    }
    if (covered) out.push_back(m.label + ": frame " + std::to_string(i + 1) + " covers the winning cat at the top centre");
  }
}

// A wrong size doesn't end this check, because the search for the keys works on a frame of any
// size.
void checkTitle(const MadeSprite& m, Problems& out) {
  const df::Sprite& s = m.sprite;
  if (s.getWidth() > SpriteRules::VIEW_WIDTH || s.getHeight() > SpriteRules::VIEW_HEIGHT ||
      !inRange(s.getFrameCount(), 2, 16)) {
    out.push_back(m.label + ": " + sizeText(s) + ", must fit 80 x 24 with 2 to 16 frames");
  }
  for (int i = 0; i < s.getFrameCount(); i++) {
    // Every frame must show all three keys, so that none of them blinks out while the title
    // animates.
    for (const char* key : {"F1", "F2", "F3"}) {
      if (!frameHasText(s.getFrame(i), key)) {
        out.push_back(m.label + ": frame " + std::to_string(i + 1) + " does not show the key " + key);
      }
    }
  }
}

}  // namespace

std::vector<std::string> SpriteRules::check(const std::vector<MadeSprite>& set) {
  Problems out;
  std::set<std::string> labels;
  std::vector<const MadeSprite*> cats;
  std::map<int, int> return_steps;
  for (const MadeSprite& m : set) {
    // insert reports false for a label that is already there, so each repeat after the first adds
    // a line.
    if (!labels.insert(m.label).second) out.push_back(m.label + ": made twice");
    if (m.kind == CHARACTER) cats.push_back(&m);
  }
  if (static_cast<int>(set.size()) != SPRITE_COUNT) {
    out.push_back(std::to_string(set.size()) + " sprites made, the game loads " + std::to_string(SPRITE_COUNT));
  }
  checkCharacters(cats, out);
  const df::Sprite* cat = cats.empty() ? nullptr : &cats[0]->sprite;
  // With no cat to measure, the widest one allowed is assumed, which asks the laser for the most
  // blank columns.
  const int cat_width = cat == nullptr ? CHARACTER_MAX_WIDTH : cat->getWidth();
  for (const MadeSprite& m : set) {
    const df::Sprite& s = m.sprite;
    switch (m.kind) {
      // Already checked as a group above.
      case CHARACTER:
        break;
      case PLATFORM:
      case WALL: {
        const int w = m.kind == PLATFORM ? PLATFORM_WIDTH : WALL_WIDTH;
        const int h = m.kind == PLATFORM ? PLATFORM_HEIGHT : WALL_HEIGHT;
        if (s.getWidth() != w || s.getHeight() != h) {
          out.push_back(m.label + ": " + sizeText(s) + ", must be " + std::to_string(w) + " x " + std::to_string(h));
        }
        break;
      }
      case LASER:
        checkLaser(m, cat_width, out);
        break;
      case DEATH_EFFECT:
        checkAboutCatSize(m, cat, DEATH_MIN_FRAMES, DEATH_MAX_FRAMES, out);
        // A missing map entry starts at 0, so death and respawn add up per player in whichever
        // order they come. Each frame counts as one step: 8 and 6 frames make 14.
        return_steps[m.player] += s.getFrameCount();
        break;
      case RESPAWN:
        checkAboutCatSize(m, cat, RESPAWN_MIN_FRAMES, RESPAWN_MAX_FRAMES, out);
        return_steps[m.player] += s.getFrameCount();
        break;
      case GAME_OVER:
        checkGameOver(m, cat, out);
        break;
      case TITLE:
        checkTitle(m, out);
        break;
    }
  }
  // Has to wait until the loop is over, when both effects of each player have been added.
  for (const auto& p : return_steps) {
    if (p.second > MAX_RETURN_STEPS) {
      const std::string word = SpriteSet::playerWord(p.first);
      out.push_back(word + "_deatheffect and " + word + "_respawn last " + std::to_string(p.second) +
                    " steps together, more than " + std::to_string(MAX_RETURN_STEPS) + ": the cat is back too late");
    }
  }
  return out;
}

}  // namespace spritegen
