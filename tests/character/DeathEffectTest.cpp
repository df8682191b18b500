// Death effects: where a knocked-out cat was, one frame a step for as many steps as the sprite
// has frames, then the marker and the new cat; F3 in a match knocks both cats out this way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWorld.h"
#include "character/DeathEffect.h"
#include "character/Respawn.h"
#include "character/Character.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

// Follows a cat from deletion to return: removing a Character leaves a DeathEffect, the end of
// that leaves a Respawn marker, and the end of the marker brings a new Character at the player's
// respawn point. PLAYERS holds what is expected for each player, and frameCount reads the sprite
// lengths so that the step counts follow the sprites. Each test starts its own GameWorld before
// creating objects. Removal goes through markForDelete and shows after the next step.
struct PlayerCase {
  int player;
  const char* log_line;
  const char* sprite;
  const char* respawn_sprite;
  float respawn_x;
  int facing;
};
// Player 1 must stay at index 0 and player 2 at index 1, because the constructor test finds the
// other player's entry by arithmetic.
const PlayerCase PLAYERS[] = {
    {1, "DeathEffect::DeathEffect(): ONE TYPE", "one_deatheffect", "one_respawn", 30, 1},
    {2, "DeathEffect::DeathEffect(): TWO TYPE", "two_deatheffect", "two_respawn", 50, 0},
};

// Gives -1 when the label has no sprite, so a check for more than 0 catches a missing sprite as
// well as an empty one.
int frameCount(const char* label) {
  df::Sprite* p_sprite = df::ResourceManager::getInstance().getSprite(label);
  return p_sprite ? p_sprite->getFrameCount() : -1;
}

// Returns the first cat found for the player, or null when there is none, so callers check the
// result before using it.
Character* catOf(const GameWorld& game, int player) {
  for (Character* p_cat : game.all<Character>("Character")) {
    if (p_cat->player == player) return p_cat;
  }
  return nullptr;
}

}  // namespace

TEST(DeathEffect, ConstructedForItsPlayer) {
  for (const PlayerCase& c : PLAYERS) {
    SCOPED_TRACE(c.player);
    GameWorld game;
    ASSERT_TRUE(game.started());
    DeathEffect* p_effect = new DeathEffect(c.player);
    EXPECT_EQ(p_effect->player, c.player);
    EXPECT_EQ(game.logCount(c.log_line), 1);
    // 2 - player is the index of the other player: 1 gives index 1, and 2 gives index 0. Its log
    // line must not appear.
    EXPECT_EQ(game.logCount(PLAYERS[2 - c.player].log_line), 0);
    ASSERT_NE(p_effect->getSprite(), nullptr);
    EXPECT_EQ(p_effect->getSprite()->getLabel(), c.sprite);
    EXPECT_EQ(p_effect->time_to_live, 3);
    EXPECT_EQ(p_effect->getSpriteSlowdown(), 1);
    EXPECT_EQ(p_effect->getType(), "DeathEffect");
    EXPECT_EQ(p_effect->getSolidness(), df::SPECTRAL);
    EXPECT_EQ(p_effect->getAltitude(), 2);
  }
}

TEST(DeathEffect, AKnockedOutCatLeavesItWhereItWasThenMarkerThenNewCat) {
  for (const PlayerCase& c : PLAYERS) {
    SCOPED_TRACE(c.player);
    GameWorld game;
    ASSERT_TRUE(game.started());
    const int d = frameCount(c.sprite);
    const int n = frameCount(c.respawn_sprite);
    ASSERT_GT(d, 0);
    ASSERT_GT(n, 0);

    Character* p_cat = new Character();
    p_cat->player = c.player;
    p_cat->setPosition(df::Vector(60, 10));
    p_cat->state = FIRING;  // held still, so its place at deletion is known
    game.step(1);
    df::WorldManager::getInstance().markForDelete(p_cat);
    // This one step both removes the cat and brings in the effect, so its frame number is the zero
    // point for the timings below.
    game.step(1);
    const long knocked_out = game.frame();
    ASSERT_TRUE(game.objectsOfType("Character").empty());
    std::vector<DeathEffect*> effects = game.all<DeathEffect>("DeathEffect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->player, c.player);
    EXPECT_EQ(effects[0]->getPosition(), df::Vector(60, 10));
    EXPECT_EQ(game.logCount(c.log_line), 1);

    // One frame a step: the 5 x 3 effect centred on (60, 10) shows its frame number at (60, 9).
    std::string shown = game.row(9).substr(60, 1);
    long respawned = -1;
    long marker_from = -1;
    // The five spare steps bound the wait, so a cat that never returns ends in a failed check and
    // not an endless loop.
    for (int i = 0; i < d + n + 5 && respawned < 0; i++) {
      game.step(1);
      // The first frame was read before the loop, so only d - 1 more are added. With d = 3, the
      // passes i = 0 and i = 1 complete "012".
      if (i < d - 1) shown += game.row(9).substr(60, 1);
      // Records only the first frame on which a marker is seen.
      if (marker_from < 0 && !game.objectsOfType("Respawn").empty()) marker_from = game.frame();
      if (!game.objectsOfType("Character").empty()) respawned = game.frame();
    }
    EXPECT_EQ(shown, std::string("012").substr(0, d));
    EXPECT_EQ(marker_from - knocked_out, d);
    // The two stages run back to back: with d = 3 and n = 4, the marker would appear 3 frames
    // after the knock-out and the cat 7 frames after it.
    EXPECT_EQ(respawned - knocked_out, d + n);
    Character* p_new = catOf(game, c.player);
    ASSERT_NE(p_new, nullptr);
    EXPECT_EQ(p_new->getPosition(), df::Vector(c.respawn_x, 5));
    EXPECT_EQ(p_new->facing, c.facing);
    EXPECT_TRUE(game.objectsOfType("DeathEffect").empty());
    EXPECT_TRUE(game.objectsOfType("Respawn").empty());
  }
}

TEST(DeathEffect, TheMarkerGoesToTheRespawnPointNotTheEffectsPlace) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  DeathEffect* p_effect = new DeathEffect(2);
  p_effect->setPosition(df::Vector(12, 18));
  // Deletes the effect by hand before its frames have run out, which shows that its removal is
  // what brings the marker.
  df::WorldManager::getInstance().markForDelete(p_effect);
  game.step(1);
  std::vector<Respawn*> markers = game.all<Respawn>("Respawn");
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->player, 2);
  EXPECT_EQ(markers[0]->getPosition(), df::Vector(50, 5));
}

TEST(DeathEffect, F3InAMatchKnocksBothCatsOutAndBothComeBack) {
  GameWorldOptions options;
  options.populate = true;
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  // The match has to be started and stepped before F3, since the test needs both cats in play.
  static_cast<GameStart*>(game.only("GameStart"))->start();
  game.step(3);
  ASSERT_EQ(game.objectsOfType("Character").size(), 2u);
  // Player one's sprite lengths time both players here, so the step counts below rely on player
  // two's sprites being equally long.
  const int d = frameCount("one_deatheffect");
  const int n = frameCount("one_respawn");

  game.tap(df::Keyboard::F3);
  game.step(1);
  EXPECT_TRUE(game.objectsOfType("Character").empty());
  std::vector<DeathEffect*> effects = game.all<DeathEffect>("DeathEffect");
  ASSERT_EQ(effects.size(), 2u);
  // With two effects whose players are 1 or 2, a sum of 3 means one of each, whatever order the
  // list is in.
  EXPECT_EQ(effects[0]->player + effects[1]->player, 3);
  EXPECT_EQ(game.logCount("DeathEffect::DeathEffect(): ONE TYPE"), 1);
  EXPECT_EQ(game.logCount("DeathEffect::DeathEffect(): TWO TYPE"), 1);

  game.step(d);
  EXPECT_TRUE(game.objectsOfType("DeathEffect").empty());
  std::vector<Respawn*> markers = game.all<Respawn>("Respawn");
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->player + markers[1]->player, 3);

  // The markers have run their n frames by now, so both are gone and both cats are back in the
  // same step.
  game.step(n);
  EXPECT_TRUE(game.objectsOfType("Respawn").empty());
  Character* p_one = catOf(game, 1);
  Character* p_two = catOf(game, 2);
  ASSERT_NE(p_one, nullptr);
  ASSERT_NE(p_two, nullptr);
  EXPECT_EQ(game.objectsOfType("Character").size(), 2u);
  EXPECT_EQ(p_one->getPosition(), df::Vector(30, 5));
  EXPECT_EQ(p_two->getPosition(), df::Vector(50, 5));
  EXPECT_EQ(p_one->facing, 1);
  EXPECT_EQ(p_two->facing, 0);
}

TEST(DeathEffect, AFrozenCatLeavesNone) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  Character* p_cat = new Character();
  p_cat->player = 1;
  p_cat->setPosition(df::Vector(20, 10));
  // Must come before the deletion, since being frozen at that moment is what keeps the effect from
  // appearing.
  p_cat->freeze();
  df::WorldManager::getInstance().markForDelete(p_cat);
  game.step(10);
  // An empty world rules out an effect, a marker and a new cat together; the log count below also
  // rules out an effect that came and went during the ten steps.
  EXPECT_TRUE(game.objects().empty());
  EXPECT_EQ(game.logCount("DeathEffect::DeathEffect(): ONE TYPE"), 0);
}
