// Tests of the cat's construction, destruction and looks: initial fields, the small
// operations its creators call, the sprite and slowdown chosen for each pose.
#include <gtest/gtest.h>

#include <string>

#include "CatWorld.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"

namespace cattest {
namespace {

// Looks a label up among the loaded sprites and gives null when it is not there. Tests that
// compare a cat's sprite with this result mostly assert first that it is not null, since two nulls
// would compare equal and hide a missing sprite.
df::Sprite* sprite(const std::string& label) {
  return df::ResourceManager::getInstance().getSprite(label);
}

using CharacterModelTest = CatWorldTest;

// Makes the cat with a bare new instead of makeCat, so what it checks is the constructor's own
// work. The player is therefore still 0, and no step or updateSprite has chosen a sprite yet.
TEST_F(CharacterModelTest, StartsFallingFacingRightWithNoSpriteAndLogsItsMaking) {
  Character* p_cat = new Character;
  EXPECT_EQ(p_cat->getType(), "Character");
  EXPECT_EQ(p_cat->state, FALLING);
  EXPECT_EQ(p_cat->power, READY);
  EXPECT_EQ(p_cat->facing, 1);
  EXPECT_TRUE(p_cat->airborne);
  EXPECT_FALSE(p_cat->can_jump);
  EXPECT_TRUE(p_cat->leaves_death_effect);
  EXPECT_EQ(p_cat->running, 0);
  EXPECT_EQ(p_cat->player, 0);
  EXPECT_EQ(p_cat->saved_state, FALLING);
  EXPECT_EQ(p_cat->wall_side, 0);
  EXPECT_FLOAT_EQ(p_cat->run_speed, p_cat->base_run_speed);
  EXPECT_EQ(p_cat->getSprite(), nullptr);
  // A new cat is already FALLING but does not move yet: the fall speed of 0.8 is set by its step
  // handler, not by the constructor.
  EXPECT_EQ(p_cat->getVelocity(), df::Vector(0, 0));
  EXPECT_EQ(world->logCount("CHARACTER MADE!"), 1);
  // Collisions need no registration: the engine refuses the cat's and says so.
  EXPECT_EQ(world->logCount("Event df::collision handled automatically."), 1);
  EXPECT_EQ(world->logCount("Event 'df::collision' not valid for this Manager"), 1);
}

// The return value says nothing about acceptance, so a caller has to read getPlayer() back. After
// 2 is taken, 3 and 0 leave it at 2, and the final 1 shows that a refusal does not block later
// valid numbers.
TEST_F(CharacterModelTest, SetPlayerTakesOnlyOneOrTwoAndAlwaysSaysTrue) {
  Character* p_cat = new Character;
  EXPECT_TRUE(p_cat->setPlayer(2));
  EXPECT_EQ(p_cat->getPlayer(), 2);
  EXPECT_TRUE(p_cat->setPlayer(3));
  EXPECT_EQ(p_cat->getPlayer(), 2);
  EXPECT_TRUE(p_cat->setPlayer(0));
  EXPECT_EQ(p_cat->getPlayer(), 2);
  EXPECT_TRUE(p_cat->setPlayer(1));
  EXPECT_EQ(p_cat->getPlayer(), 1);
}

TEST_F(CharacterModelTest, FreezeHoldsTheCatFiringAndSwitchesTheDeathEffectOff) {
  Character* p_cat = makeCat(1, df::Vector(20, 5));
  // Any state but FIRING would do here, so that the state checked below can come from freeze()
  // alone. The step handler gives a FIRING cat zero velocity, which is what holds it.
  p_cat->state = JUMPING;
  p_cat->freeze();
  EXPECT_EQ(p_cat->state, FIRING);
  EXPECT_FALSE(p_cat->leaves_death_effect);
}

TEST_F(CharacterModelTest, FirstStepShowsTheFallingSprite) {
  // With false as the last argument the cat comes without a sprite, as the null checks show.
  // Without that argument it already has its falling sprite, which later tests rely on as the old
  // sprite to be kept.
  Character* p_one = makeCat(1, df::Vector(20, 5), false);
  Character* p_two = makeCat(2, df::Vector(60, 5), false);
  EXPECT_EQ(p_one->getSprite(), nullptr);
  EXPECT_EQ(p_two->getSprite(), nullptr);
  world->step();
  ASSERT_NE(sprite("one_character_right_falling"), nullptr);
  EXPECT_EQ(p_one->getSprite(), sprite("one_character_right_falling"));
  EXPECT_EQ(p_one->getSpriteSlowdown(), 3);
  EXPECT_EQ(p_two->getSprite(), sprite("two_character_left_falling"));
  EXPECT_EQ(p_two->getSpriteSlowdown(), 3);
  // The box is the sprite's size: 7 x 8 in the fixture data.
  EXPECT_FLOAT_EQ(p_one->getBox().getHorizontal(), 7);
  // Other tests use half of this box: they add 4 to the cat's y for its lower edge and 3.5 to its
  // x for its right side.
  EXPECT_FLOAT_EQ(p_one->getBox().getVertical(), 8);
}

// The first five fields are written straight into a cat and the last two are what updateSprite()
// must give. Facing is 1 for right and 0 for left; slowdown is the number of steps each frame
// stays on show.
struct PoseCase {
  int player;
  int facing;
  int state;
  int running;
  int power;
  const char* label;
  int slowdown;
};

// The label is built from player, side and pose. Being DISABLED changes the standing, running and
// wall poses but not the ones in the air or FIRING, CHARGING looks like READY, and running counts
// while STANDING. DROPPING borrows the falling sprite, and a stunned cat on a wall borrows the
// disabled standing one, yet at slowdown 3 instead of 10.
const PoseCase POSE_CASES[] = {
    {1, 1, STANDING, 0, READY, "one_character_right_standing", 10},
    {1, 1, STANDING, 0, CHARGING, "one_character_right_standing", 10},
    {1, 0, STANDING, 0, DISABLED, "one_character_left_standing_disabled", 10},
    {1, 1, STANDING, 1, READY, "one_character_right_running", 3},
    {2, 0, STANDING, 1, DISABLED, "two_character_left_running_disabled", 3},
    {2, 1, JUMPING, 0, READY, "two_character_right_jumping", 3},
    {1, 0, JUMPING, 1, DISABLED, "one_character_left_jumping", 3},
    {1, 1, STOMPING, 0, DISABLED, "one_character_right_stomping", 3},
    {2, 0, FALLING, 1, READY, "two_character_left_falling", 3},
    {1, 1, DROPPING, 0, DISABLED, "one_character_right_falling", 3},
    {2, 1, FIRING, 0, READY, "two_character_right_firing", 3},
    {1, 0, FIRING, 0, DISABLED, "one_character_left_firing", 3},
    {2, 0, ON_WALL, 0, READY, "two_character_left_wall", 3},
    {1, 0, ON_WALL, 0, DISABLED, "one_character_left_standing_disabled", 3},
    {1, 1, ON_WALL, 1, DISABLED, "one_character_right_standing_disabled", 3},
};

TEST_F(CharacterModelTest, SpriteAndSlowdownFollowPlayerFacingStateRunningAndPower) {
  for (const PoseCase& c : POSE_CASES) {
    SCOPED_TRACE(c.label);
    Character* p_cat = makeCat(c.player, df::Vector(40, 10), false);
    p_cat->facing = c.facing;
    p_cat->state = c.state;
    p_cat->running = c.running;
    p_cat->power = c.power;
    // Called directly, because a whole step would also apply velocities and countdowns to the
    // state the case has just set. With no step in the loop, the cats left at the same spot never
    // meet.
    p_cat->updateSprite();
    ASSERT_NE(sprite(c.label), nullptr);
    EXPECT_EQ(p_cat->getSprite(), sprite(c.label));
    EXPECT_EQ(p_cat->getSpriteSlowdown(), c.slowdown);
  }
}

TEST_F(CharacterModelTest, DashingKeepsTheSpriteOfThePoseBeforeTheDash) {
  Character* p_cat = makeCat(1, df::Vector(40, 10), false);
  p_cat->state = STANDING;
  p_cat->running = 1;
  p_cat->updateSprite();
  // Facing and running are changed along with the state. Had DASHING picked a sprite from them,
  // the label would turn to the left and lose its running pose, so an unchanged sprite proves that
  // they are not looked at.
  p_cat->state = DASHING;
  p_cat->running = 0;
  p_cat->facing = 0;
  p_cat->updateSprite();
  EXPECT_EQ(p_cat->getSprite(), sprite("one_character_right_running"));
  EXPECT_EQ(p_cat->getSpriteSlowdown(), 3);
}

TEST_F(CharacterModelTest, AnimationRunsOnWhileThePoseStaysAndRestartsWhenItChanges) {
  Character* p_cat = makeCat(1, df::Vector(40, 10), false);
  p_cat->state = STANDING;
  p_cat->running = 1;
  p_cat->power = DISABLED;
  p_cat->updateSprite();
  // Moves the animation off its first frame, so that a restart, which puts the index back to 0,
  // can be told from an animation left alone.
  p_cat->setSpriteIndex(1);
  p_cat->updateSprite();
  EXPECT_EQ(p_cat->getSpriteIndex(), 1);

  p_cat->power = READY;  // the stun is over: same state, other sprite
  p_cat->updateSprite();
  EXPECT_EQ(p_cat->getSprite(), sprite("one_character_right_running"));
  EXPECT_EQ(p_cat->getSpriteIndex(), 0);
}

TEST_F(CharacterModelTest, AnimationIsNotRestartedOnEveryStep) {
  // Standing has 2 frames shown 10 steps each: frame 1 shows only if nothing resets it.
  Character* p_cat = makeCat(1, df::Vector(40, 10));
  // No platform is needed below: the step gives a STANDING cat no fall speed, so it stays in place
  // and in this pose for the whole loop.
  p_cat->state = STANDING;
  p_cat->airborne = false;
  bool saw_second_frame = false;
  // Fifteen steps go past the change due after 10 but stop short of the next one after 20. A
  // sprite set anew on each step would stay at frame 0 throughout.
  for (int i = 0; i < 15; i++) {
    world->step();
    if (p_cat->getSpriteIndex() == 1) saw_second_frame = true;
  }
  EXPECT_EQ(p_cat->getSprite(), sprite("one_character_right_standing"));
  EXPECT_TRUE(saw_second_frame);
}

TEST_F(CharacterModelTest, PlayerOtherThanOneOrTwoKeepsItsSprite) {
  Character* p_cat = makeCat(1, df::Vector(40, 10));
  // Written into the field because setPlayer() refuses 3. With no label for such a player,
  // updateSprite() leaves the falling sprite from makeCat although the state is now JUMPING.
  p_cat->player = 3;
  p_cat->state = JUMPING;
  p_cat->updateSprite();
  EXPECT_EQ(p_cat->getSprite(), sprite("one_character_right_falling"));
}

// The cat keeps what a look-up of its label found, but only while the loaded sprites stay as
// they were: a label unloaded, then loaded again, gives the cat the sprite loaded now.
TEST_F(CharacterModelTest, ASpriteUnloadedAndLoadedAgainIsTheOneTheCatTakes) {
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  const std::string label = "one_character_right_jumping";
  Character* p_cat = makeCat(1, df::Vector(40, 10), false);
  p_cat->state = JUMPING;
  p_cat->updateSprite();
  ASSERT_NE(sprite(label), nullptr);
  EXPECT_EQ(p_cat->getSprite(), sprite(label));
  // Takes the cat off the jumping sprite before it is unloaded, so the cat is not showing a sprite
  // that goes away. The earlier jumping update has already made it remember that label's look-up.
  p_cat->state = FALLING;
  p_cat->updateSprite();
  ASSERT_EQ(0, resources.unloadSprite(label));
  p_cat->state = JUMPING;
  // The remembered result must not be used now. The look-up is made again, fails with one warning,
  // and the falling sprite stays.
  p_cat->updateSprite();
  EXPECT_EQ(world->logCount("Warning! Sprite '" + label + "' not found"), 1);
  EXPECT_EQ(p_cat->getSprite(), sprite("one_character_right_falling"));
  ASSERT_EQ(0, resources.loadSprite("sprites/one/one_character_right_jumping-spr.txt", label));
  // State and facing are the same as in the failed update, so this shows that a failed look-up is
  // tried again and not remembered as final.
  p_cat->updateSprite();
  ASSERT_NE(sprite(label), nullptr);
  EXPECT_EQ(p_cat->getSprite(), sprite(label));
}

// Builds its own GameWorld instead of using the fixture, because the file has to be taken away
// through the options before the world starts. The world still starts with the sprite missing.
TEST(CharacterMissingSprite, WarnsOnEveryStepInThatPoseAndKeepsTheOldSprite) {
  testsupport::GameWorldOptions options;
  options.remove = {"sprites/one/one_character_right_jumping-spr.txt"};
  testsupport::GameWorld world(options);
  ASSERT_TRUE(world.started());
  ASSERT_EQ(sprite("one_character_right_jumping"), nullptr);

  Character* p_cat = makeCat(1, df::Vector(40, 10));
  p_cat->state = JUMPING;
  p_cat->updateSprite();
  // A second update in the same pose must warn again, hence the count of 2: the failure is
  // reported for each try, not once per pose.
  p_cat->updateSprite();
  const std::string warning = "Hero::Hero(): Warning! Sprite 'one_character_right_jumping' not found";
  EXPECT_EQ(world.logCount(warning), 2);
  EXPECT_EQ(p_cat->getSprite(), sprite("one_character_right_falling"));
  EXPECT_EQ(p_cat->getSpriteSlowdown(), 3);
}

// Here the missing sprite is the very first one the cat asks for, so there is no older sprite to
// fall back on. Unlike the missing jumping sprite above, this case leaves no warning in the log.
TEST(CharacterMissingSprite, MissingFirstPoseLeavesTheCatInvisibleAndSilent) {
  testsupport::GameWorldOptions options;
  options.remove = {"sprites/one/one_character_right_falling-spr.txt"};
  testsupport::GameWorld world(options);
  ASSERT_TRUE(world.started());

  Character* p_cat = makeCat(1, df::Vector(40, 10), false);
  world.step();
  EXPECT_EQ(p_cat->getSprite(), nullptr);
  EXPECT_EQ(world.logCount("Warning! Sprite 'one_character_right_falling' not found"), 0);
}

}  // namespace
}  // namespace cattest
