// Terrain blocks: which text makes a wall, the sprite, box, solidness and type of each kind,
// and a block whose sprite is missing, still typed, solid and cleared at game over.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameWorld.h"
#include "arena/Terrain.h"
#include "df/EventCollision.h"
#include "df/EventStep.h"
#include "df/GameManager.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "flow/GameOver.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

// Builds terrain blocks in a headless GameWorld and compares them with a table of what each kind
// should be. Kind holds the expected values, TEXT_CASES pairs constructor texts with a kind, and
// expectBlock does the comparison for the tests whose sprites load. The blocks are made with new
// and not deleted by the tests, as creating one puts it in the world. The last test takes the
// sprite files away and so checks its blocks by hand.
struct Kind {
  int kind;
  const char* type;
  const char* sprite;
  float width, height;
};
const Kind PLATFORM = {0, "Terrain_Platform", "terrain_simple", 10, 2};
const Kind WALL = {1, "Terrain_Wall", "terrain_wall", 2, 14};

struct TextCase {
  const char* text;
  Kind expected;
};
// The match is on the whole text and its case: "Wall" and "wall " with a trailing space both give
// a platform, as does any other text here, with no refusal.
const TextCase TEXT_CASES[] = {
    {"wall", WALL}, {"Wall", PLATFORM}, {"WALL", PLATFORM}, {"", PLATFORM},
    {"platform", PLATFORM}, {"x", PLATFORM}, {"wall ", PLATFORM},
};

void expectBlock(const Terrain* p_block, const Kind& k) {
  EXPECT_EQ(p_block->kind, k.kind);
  EXPECT_EQ(p_block->getType(), k.type);
  // Leaves the helper before the null pointer is used below; the calling test still carries on.
  ASSERT_NE(p_block->getSprite(), nullptr);
  EXPECT_EQ(p_block->getSprite()->getLabel(), k.sprite);
  EXPECT_EQ(p_block->getSpriteSlowdown(), 3);
  EXPECT_EQ(p_block->getSolidness(), df::HARD);
  EXPECT_EQ(p_block->getAltitude(), 2);
  EXPECT_EQ(p_block->getVelocity(), df::Vector(0, 0));
  EXPECT_FLOAT_EQ(p_block->getBox().getHorizontal(), k.width);
  EXPECT_FLOAT_EQ(p_block->getBox().getVertical(), k.height);
  // The box is centred on the block's position: a 2 by 14 wall has its corner at (-1, -7), a 10 by
  // 2 platform at (-5, -1).
  EXPECT_EQ(p_block->getBox().getCorner(), df::Vector(-k.width / 2, -k.height / 2));
}

}  // namespace

TEST(Terrain, DefaultConstructorMakesAPlatform) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Terrain* p_block = new Terrain();
  expectBlock(p_block, PLATFORM);
  EXPECT_EQ(p_block->getPosition(), df::Vector(0, 0));
}

TEST(Terrain, OnlyTheExactTextWallMakesAWall) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  for (const TextCase& c : TEXT_CASES) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    expectBlock(new Terrain(c.text), c.expected);
  }
}

TEST(Terrain, DeclinesEveryEventAndRegistersForNone) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Terrain* p_block = new Terrain("wall");
  Terrain* p_other = new Terrain();
  df::EventStep step(1);
  df::EventCollision collision(p_other, p_block, df::Vector(0, 0));
  // Called directly, so this tests the handler's own answer; 0 means the event was not handled.
  EXPECT_EQ(p_block->eventHandler(&step), 0);
  EXPECT_EQ(p_block->eventHandler(&collision), 0);
  // No interest in steps: a step delivered through the engine reaches nobody.
  df::EventStep broadcast(2);
  EXPECT_EQ(df::GameManager::getInstance().onEvent(&broadcast), 0);
  game.step(3);
  EXPECT_EQ(p_block->getPosition(), df::Vector(0, 0));
  // Both blocks outlive the steps, though they are hard and lie on the same spot, and nothing else
  // has joined them.
  EXPECT_EQ(game.objects().size(), 2u);
}

TEST(Terrain, MissingSpriteKeepsTypeAndSolidness) {
  GameWorldOptions options;
  // GameWorld takes the options when it is built, so the files to leave out must be named before
  // that.
  options.remove = {"sprites/terrain_simple-spr.txt", "sprites/terrain_wall-spr.txt"};
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  Terrain* p_platform = new Terrain();
  Terrain* p_wall = new Terrain("wall");
  EXPECT_EQ(game.logCount("Terrain::Terrain(): Warning! Sprite 'terrain_simple' not found"), 1);
  EXPECT_EQ(game.logCount("Terrain::Terrain(): Warning! Sprite 'terrain_wall' not found"), 1);
  struct Case {
    Terrain* p_block;
    int kind;
    const char* type;
  } cases[] = {{p_platform, 0, "Terrain_Platform"}, {p_wall, 1, "Terrain_Wall"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.p_block->kind, c.kind);
    EXPECT_EQ(c.p_block->getType(), c.type);
    EXPECT_EQ(c.p_block->getSprite(), nullptr);
    EXPECT_EQ(c.p_block->getSolidness(), df::HARD);
    // With no sprite to give it a size, a block of either kind has a box just under one cell, 0.99
    // wide, in place of 10 by 2 or 2 by 14.
    EXPECT_EQ(c.p_block->getBox().getCorner(), df::Vector(-0.5f, -0.5f));
    EXPECT_FLOAT_EQ(c.p_block->getBox().getHorizontal(), 0.99f);
  }
  // The game-over screen still clears them away.
  new GameOver(1);
  // The blocks are gone from the world after this step, so the pointers held above must not be
  // used any more; the checks ask the world by type instead.
  game.step(1);
  EXPECT_TRUE(game.objectsOfType("Terrain_Platform").empty());
  EXPECT_TRUE(game.objectsOfType("Terrain_Wall").empty());
}
