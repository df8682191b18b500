// Tests of what the cat does on contact: landing on platforms, clinging to walls, stomping
// the other cat for a point, laser hits and firing, and how it leaves the world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatWorld.h"
#include "character/DeathEffect.h"
#include "character/Laser.h"
#include "character/Respawn.h"
#include "df/EventCollision.h"
#include "df/EventOut.h"
#include "df/Keyboard.h"

namespace cattest {
namespace {

using CharacterCollisionTest = CatWorldTest;

TEST_F(CharacterCollisionTest, FallingOntoAPlatformLogsMeowsOnceAndStands) {
  makePlatform(df::Vector(30, 20));
  Character* p_cat = makeCat(1, df::Vector(30, 5));
  // Sounds from making the cat are dropped here, so the list checked below holds what the fall and
  // the landing played.
  world->clearAudio();
  // The lower edge starts near y = 9 and the platform's top is at 19, so at 0.8 a step the fall
  // takes about 13 steps. The limit of 30 turns a cat that never lands into a failure instead of
  // an endless loop.
  for (int i = 0; i < 30 && p_cat->state != STANDING; i++) world->step();
  ASSERT_EQ(p_cat->state, STANDING);
  // A resting cat has no fall speed and so makes no further contact. If it still pushed down,
  // these steps would raise the log counts and add meows.
  world->step(3);  // resting: no more collisions
  EXPECT_FALSE(p_cat->airborne);
  EXPECT_TRUE(p_cat->can_jump);
  EXPECT_EQ(world->logCount("COLLISION EVENT~!!!"), 1);
  EXPECT_EQ(world->logCount("COLLISION EVENT 1: Character"), 1);
  EXPECT_EQ(world->logCount("COLLISION EVENT 2: Terrain_Platform"), 1);
  const std::string log = world->log();
  const size_t handled = log.find("COLLISION EVENT~!!!");
  const size_t first = log.find("COLLISION EVENT 1: Character");
  const size_t second = log.find("COLLISION EVENT 2: Terrain_Platform");
  // Only the last position needs this check. If one of the first two lines were missing, its npos
  // would be the largest value and a comparison below would fail, but a missing last line would
  // let them pass.
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(handled, first);
  EXPECT_LT(first, second);
  const std::vector<std::string> sounds = soundsPlayed(*world);
  ASSERT_EQ(sounds.size(), 1u);
  // A result of 0 from rfind with start 0 means that the name begins with the text, so whichever
  // numbered meow was played is accepted.
  EXPECT_EQ(sounds[0].rfind("one_meow_", 0), 0u) << sounds[0];
  // Resting on the platform's top edge at y = 19.
  EXPECT_LE(p_cat->getPosition().getY() + 4, 19);
  // The move that would enter the platform is refused whole instead of being shortened, so the cat
  // may stop up to one fall step of 0.8 above the edge: its lower edge lies between 18.2 and 19.
  EXPECT_GT(p_cat->getPosition().getY() + 4, 19 - 0.8f);
}

// Platform contact makes the cat STANDING whichever side was touched, and a standing cat gets no
// fall speed, so hitting the underside ends the jump and leaves the cat hanging there.
TEST_F(CharacterCollisionTest, JumpingIntoTheUndersideOfAPlatformHangsBelowIt) {
  Character* p_cat = standingCat();
  makePlatform(df::Vector(40, 6));  // bottom at y = 7, 3.5 cells above the cat's top
  const float y0 = p_cat->getPosition().getY();
  world->press(df::Keyboard::W);
  // An unhindered jump lasts 11 steps, so 12 cover it. Rising one cell at a time, the cat fits 3
  // whole cells into the gap of 3.5, and the fourth move is refused: y0 - 3.
  world->step(12);
  EXPECT_EQ(p_cat->state, STANDING);
  EXPECT_FALSE(p_cat->airborne);
  EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), y0 - 3);
  world->step(5);
  EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), y0 - 3);
}

// A wall side of 0 means the wall is on the cat's left and 1 on its right. Facing uses the same
// numbers for the cat's own direction, so facing away is always 1 minus the side.
struct WallCase {
  const char* name;
  float cat_x;
  float vx;
  int side_before;
  int wall_side;
  int facing;
};

TEST_F(CharacterCollisionTest, WallContactSetsTheSideAndTheCatFacesAway) {
  // Wall at x = 40 (39 to 41, y 5 to 19); cats start beside it or above it, falling.
  const WallCase cases[] = {
      {"moving right into a wall on the right", 35, 1.6f, 0, 1, 0},
      {"moving left into a wall on the left", 45, -1.6f, 1, 0, 1},
      // Equal x keeps the side it had, either way.
      {"landing on top of the wall, side 0 before", 40, 0, 0, 0, 1},
      {"landing on top of the wall, side 1 before", 40, 0, 1, 1, 0},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.name);
    df::Object* p_wall = makeWall(df::Vector(40, 12));
    // Cats with sideways speed start level with the wall. The others start at y = 0.5, with their
    // lower edge at 4.5 just above the wall's top at 5, so that they come down onto it.
    const float y = c.vx == 0 ? 0.5f : 10;
    Character* p_cat = makeCat(1, df::Vector(c.cat_x, y));
    // In the two sideways cases this is the opposite of the side expected, so the contact has to
    // change it. In the two equal-x cases it is the expected side, which has to survive.
    p_cat->wall_side = c.side_before;
    p_cat->facing = c.wall_side;  // towards the wall
    world->step();
    // A falling step keeps the sideways speed, so vx lasts until contact. From x = 35 the right
    // side is at 38.5, and one move of 1.6 would already cross the wall's side at 39.
    p_cat->setVelocity(df::Vector(c.vx, 0.8f));
    for (int i = 0; i < 10 && p_cat->state != ON_WALL; i++) world->step();
    ASSERT_EQ(p_cat->state, ON_WALL);
    EXPECT_EQ(p_cat->wall_side, c.wall_side);
    EXPECT_EQ(p_cat->facing, c.facing);
    EXPECT_FALSE(p_cat->airborne);
    EXPECT_FALSE(p_cat->can_jump);  // cleared again by the step on the wall
    // A frozen cat leaves no death effect, so the next case starts with nothing but its own wall
    // and cat. The step at the end carries out both deletions.
    p_cat->freeze();
    df::WorldManager::getInstance().markForDelete(p_cat);
    df::WorldManager::getInstance().markForDelete(p_wall);
    world->step();
  }
}

// Stomps by real moves: the victim (player two) stands on a platform, the stomper (player
// one) is placed above it already diving, and the engine moves it into the victim.
struct StompCase {
  float height;  // how far above the victim the stomper is when it moves into it
  int stomper_state;
  bool stomps;
};

// Each test starts with player two standing on a wide platform and a listener that records who
// scored. A test adds its own player one, so a recorded 1 is the stomper's point.
class CharacterStompTest : public CatWorldTest {
 protected:
  void SetUp() override {
    CatWorldTest::SetUp();
    placeVictim();
  }
  // Kept apart from SetUp so that a test can call it again after restart(). That call replaces the
  // world, and the two pointers below must then be renewed before they are used.
  void placeVictim() {
    listener = new ScoreListener;
    makePlatform(df::Vector(40, 20), 60);
    // With half a height of 4 the lower edge is at 18.5, half a cell above the platform's top at
    // 19, so the victim lands almost at once.
    victim = makeCat(2, df::Vector(40, 14.5f));
    land(victim);
  }
  ScoreListener* listener = nullptr;
  Character* victim = nullptr;
};

TEST_F(CharacterStompTest, FromAtLeastSixCellsAboveTheVictimIsKnockedOutAndOnePointScored) {
  const StompCase cases[] = {
      {6, STOMPING, true},
      {7.5f, STOMPING, true},
      {5.9f, STOMPING, false},
      {3, STOMPING, false},
      {7.5f, FALLING, false},
  };
  for (const StompCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " state " << c.stomper_state);
    restart();
    placeVictim();
    // Read after the landing, because where the victim comes to rest decides the exact height. The
    // difference between 6 and 5.9 would be lost with a guessed position.
    const float victim_y = victim->getPosition().getY();
    // The heights are all below the cat's own 8 cells, so the boxes overlap from the start and the
    // first move is already a contact. The height before the move is what counts: from 6 above, a
    // dive of 2 would leave only 4, and the stomp still scores.
    Character* p_stomper = makeCat(1, df::Vector(40, victim_y - c.height));
    p_stomper->state = c.stomper_state;
    p_stomper->setVelocity(df::Vector(0, c.stomper_state == STOMPING ? 2.0f : 0.8f));
    world->step();
    const size_t cats_left = world->objectsOfType("Character").size();
    if (c.stomps) {
      EXPECT_EQ(cats_left, 1u);
      EXPECT_EQ(world->objectsOfType("DeathEffect").size(), 1u);
      EXPECT_EQ(listener->players, std::vector<int>{1});
      EXPECT_EQ(p_stomper->state, STOMPING);  // keeps diving
      EXPECT_FLOAT_EQ(p_stomper->getVelocity().getY(), 2.0f);
    } else {
      EXPECT_EQ(cats_left, 2u);
      EXPECT_TRUE(listener->players.empty());
      // Both are hard: the stomper is held where it was, and tries again next frame.
      EXPECT_FLOAT_EQ(p_stomper->getPosition().getY(), victim_y - c.height);
      world->step();
      EXPECT_EQ(world->objectsOfType("Character").size(), 2u);
    }
  }
}

TEST_F(CharacterStompTest, AStompFromHighAboveScoresAndTheStomperDivesOnToTheGround) {
  Character* p_stomper = makeCat(1, df::Vector(40, 2));
  world->press(df::Keyboard::S);
  // Starting about 12 cells above and diving 2 per step, the stomper needs a few steps. The loop
  // stops at the first point, so the checks below see the moment of the stomp.
  for (int i = 0; i < 10 && listener->players.empty(); i++) world->step();
  EXPECT_EQ(listener->players, std::vector<int>{1});
  EXPECT_EQ(world->objectsOfType("Character").size(), 1u);
  std::vector<DeathEffect*> effects = world->all<DeathEffect>("DeathEffect");
  ASSERT_EQ(effects.size(), 1u);
  // The effect belongs to the cat that was knocked out, while the point recorded above went to the
  // other player.
  EXPECT_EQ(effects[0]->player, 2);
  EXPECT_EQ(p_stomper->state, STOMPING);
  // The victim is gone, so the next thing in the way is the platform. Landing there must end the
  // dive without scoring again.
  for (int i = 0; i < 10 && p_stomper->state == STOMPING; i++) world->step();
  EXPECT_EQ(p_stomper->state, STANDING);
  EXPECT_EQ(listener->players.size(), 1u);
}

TEST_F(CharacterStompTest, ANonStompingCatLandsOnTheOtherWithoutHarm) {
  Character* p_faller = makeCat(1, df::Vector(40, 2));
  // Fifteen steps of 0.8 would carry the cat 12 cells down, but it meets the victim after about 5
  // of them. The rest of the steps show that it stays on top without harming it.
  world->step(15);
  EXPECT_EQ(world->objectsOfType("Character").size(), 2u);
  EXPECT_TRUE(listener->players.empty());
  EXPECT_LT(p_faller->getPosition().getY(), victim->getPosition().getY() - 7);
}

// The rule from both sides of one collision: the mover must be 6 or more cells higher.
struct StompRoleCase {
  const char* name;
  // Tells which cat the event names as the mover. The handler called is that of the stomping cat
  // in either case, so false means that the other cat ran into it.
  bool handler_is_mover;
  float own_y, other_y;
  bool stomps;
};

// Height is judged for the mover, not for the stomper. In the fourth case the stomper is at y = 10
// and the mover at 4, which is 6 cells higher as y grows downwards, so the stomping cat scores
// although it is the lower one.
TEST_F(CharacterStompTest, EitherHandlerAppliesTheRuleToTheMover) {
  const StompRoleCase cases[] = {
      {"stomper moved down onto the other", true, 4, 10, true},
      {"stomper moved, only 5 above", true, 5, 10, false},
      {"stomper moved from below", true, 16, 10, false},
      {"the other moved down into the stomper", false, 10, 4, true},
      {"the other moved, only 5 above", false, 10, 5, false},
      {"the other moved up into it from below", false, 4, 10, false},
  };
  for (const StompRoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cats are 40 cells apart sideways, so no real contact can add to the result. The event
    // made by hand is the one collision in each case.
    Character* p_self = makeCat(1, df::Vector(20, c.own_y));
    Character* p_other = makeCat(2, df::Vector(60, c.other_y));
    p_self->state = STOMPING;
    // The world is not restarted between these cases, so the list would otherwise still hold the
    // points of earlier ones.
    listener->players.clear();
    df::EventCollision event = c.handler_is_mover
                                   ? df::EventCollision(p_self, p_other, p_self->getPosition())
                                   : df::EventCollision(p_other, p_self, p_other->getPosition());
    p_self->eventHandler(&event);
    // The mark is read before any step, because the handler merely asks for the deletion and the
    // object still exists at this point.
    EXPECT_EQ(isMarked(p_other), c.stomps);
    EXPECT_FALSE(isMarked(p_self));
    EXPECT_EQ(listener->players.size(), c.stomps ? 1u : 0u);
    p_self->freeze();
    p_other->freeze();
    df::WorldManager::getInstance().markForDelete(p_self);
    df::WorldManager::getInstance().markForDelete(p_other);
    world->step();
  }
}

TEST_F(CharacterStompTest, AVictimAlreadyMarkedInTheSameUpdateStillScores) {
  Character* p_stomper = makeCat(1, df::Vector(40, victim->getPosition().getY() - 8));
  p_stomper->state = STOMPING;
  // The handler must score even though the victim is already due to go. Its own request to delete
  // the victim is then the second one, and the world must still carry out one deletion with one
  // death effect.
  df::WorldManager::getInstance().markForDelete(victim);  // as F3 would have
  df::EventCollision event(p_stomper, victim, p_stomper->getPosition());
  p_stomper->eventHandler(&event);
  EXPECT_EQ(listener->players, std::vector<int>{1});
  world->step();
  EXPECT_EQ(world->objectsOfType("Character").size(), 1u);
  EXPECT_EQ(world->objectsOfType("DeathEffect").size(), 1u);  // deleted once
}

TEST_F(CharacterCollisionTest, ALaserHitStunsForEightyStepsWithTheSharedHitSound) {
  for (int player = 1; player <= 2; player++) {
    SCOPED_TRACE(player);
    Character* p_cat = makeCat(player, df::Vector(40, 10));
    p_cat->state = JUMPING;
    p_cat->setVelocity(df::Vector(0.5f, -1));
    // A countdown already running is replaced: 3 becomes 80, not 83. State and velocity are set to
    // unusual values too, since a hit must leave the cat's movement as it was.
    p_cat->disabled_countdown = 3;
    world->clearAudio();
    p_cat->hitByLaser();
    EXPECT_EQ(p_cat->power, DISABLED);
    EXPECT_EQ(p_cat->disabled_countdown, 80);
    EXPECT_EQ(p_cat->state, JUMPING);
    EXPECT_EQ(p_cat->getVelocity(), df::Vector(0.5f, -1));
    // The same sound is expected for both players, unlike the cat's other sounds, whose labels
    // begin with the player's own word.
    EXPECT_EQ(soundsPlayed(*world), std::vector<std::string>{"one_hit_1"});
    df::WorldManager::getInstance().markForDelete(p_cat);
  }
}

TEST_F(CharacterCollisionTest, AHitWhileChargingAbandonsTheChargeAndKeepsTheCrawl) {
  Character* p_cat = standingCat();
  world->press(df::Keyboard::F);
  world->step(5);
  p_cat->hitByLaser();
  // The stun of 80 ends in its 81st step, which is also far beyond the 15 steps the charge had
  // left. The charge does not come back with the power: the cat is READY again but keeps the
  // crawling speed of 0.2 that charging gave it.
  world->step(81);
  EXPECT_EQ(p_cat->power, READY);
  EXPECT_FLOAT_EQ(p_cat->run_speed, 0.2f);
  EXPECT_TRUE(world->objectsOfType("Laser").empty());
  EXPECT_NE(p_cat->state, FIRING);
}

// Direction uses the numbers of facing, 1 for right and 0 for left. The offset runs from the cat's
// x to the laser's x, so 40 becomes 61 or 19.
struct FireCase {
  int player;
  int direction;
  float x_offset;
};

TEST_F(CharacterCollisionTest, FiringSavesTheStateAndPutsALaserOnTheFacingSide) {
  const FireCase cases[] = {{1, 1, 21}, {1, 0, -21}, {2, 0, -21}, {2, 1, 21}};
  for (const FireCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " direction " << c.direction);
    Character* p_cat = makeCat(c.player, df::Vector(40, 10));
    // A state other than STANDING shows that fireLaser() saves what the cat was really doing. The
    // saved state is what the cat returns to when the laser ends.
    p_cat->state = JUMPING;
    world->clearAudio();
    p_cat->fireLaser(c.direction);
    EXPECT_EQ(p_cat->saved_state, JUMPING);
    EXPECT_EQ(p_cat->state, FIRING);
    std::vector<Laser*> lasers = world->all<Laser>("Laser");
    ASSERT_EQ(lasers.size(), 1u);
    EXPECT_EQ(lasers[0]->getOwner(), p_cat);
    EXPECT_FLOAT_EQ(lasers[0]->getPosition().getX(), 40 + c.x_offset);
    // The laser sits one cell above the cat's centre at y = 10, whichever side it is on.
    EXPECT_FLOAT_EQ(lasers[0]->getPosition().getY(), 9);
    const std::string word = c.player == 1 ? "one" : "two";
    EXPECT_EQ(soundsPlayed(*world), std::vector<std::string>{word + "_laser_1"});
    p_cat->freeze();
    df::WorldManager::getInstance().markForDelete(p_cat);
    // The laser has to go together with its cat, or the next case would find two lasers and fail
    // its count.
    df::WorldManager::getInstance().markForDelete(lasers[0]);
    world->step();
  }
}

TEST_F(CharacterCollisionTest, FiringWithAnUnknownDirectionMakesNoLaser) {
  Character* p_cat = makeCat(1, df::Vector(40, 10));
  // A direction of 2 is neither side. The cat still changes to FIRING, and only the laser is left
  // out.
  p_cat->fireLaser(2);
  EXPECT_EQ(p_cat->state, FIRING);
  EXPECT_TRUE(world->objectsOfType("Laser").empty());
}

TEST_F(CharacterCollisionTest, LasersFiredAtEachOtherStunBothButNeverTheirOwners) {
  makePlatform(df::Vector(40, 20), 60);
  // The cats stand 21 cells apart, exactly the distance at which a laser is placed. Each laser
  // therefore appears right at the other cat: 30 + 21 = 51 and 51 - 21 = 30.
  Character* p_one = makeCat(1, df::Vector(30, 14.5f));
  Character* p_two = makeCat(2, df::Vector(51, 14.5f));
  land(p_one);
  // Both cats fall from the same height, so landing the first one should land the second too. This
  // makes sure of it before the keys are pressed.
  ASSERT_EQ(p_two->state, STANDING);
  world->press(df::Keyboard::F);
  world->press(df::Keyboard::H);
  world->clearAudio();
  // A charge fires in its 21st step, so both lasers exist after this call, and the hits come in
  // the next one.
  world->step(21);
  ASSERT_EQ(world->objectsOfType("Laser").size(), 2u);
  world->step();
  EXPECT_EQ(p_one->power, DISABLED);
  EXPECT_EQ(p_two->power, DISABLED);
  // At least 2 and not exactly 2, as this test does not fix how often one laser may strike. Both
  // cats use the sound labelled one_hit_1, so none labelled two_hit may appear.
  EXPECT_GE(countStarting(soundsPlayed(*world), "one_hit_1"), 2);
  EXPECT_EQ(countStarting(soundsPlayed(*world), "two_hit"), 0);
}

TEST_F(CharacterCollisionTest, FiringHoldsTheCatUntilItsLaserEnds) {
  Character* p_cat = standingCat();
  p_cat->fireLaser(1);
  world->step();
  EXPECT_EQ(p_cat->getVelocity(), df::Vector(0, 0));
  // The laser ends by itself after some steps. The limit keeps the loop finite, and the state
  // check below fails if the laser has not ended by then.
  for (int i = 0; i < 20 && !world->objectsOfType("Laser").empty(); i++) world->step();
  EXPECT_EQ(p_cat->state, STANDING);  // restored by the laser
}

TEST_F(CharacterCollisionTest, ADashWhileFiringReturnsToFiringWhenTheLaserEnds) {
  Character* p_cat = standingCat();
  p_cat->fireLaser(1);
  world->step();
  world->press(df::Keyboard::Q);
  world->step();
  EXPECT_EQ(p_cat->state, DASHING);
  // There is one saved state, and the dash writes FIRING over the STANDING that firing had put
  // there. The laser's end then gives back FIRING, and with no laser left nothing in the following
  // steps changes it.
  EXPECT_EQ(p_cat->saved_state, FIRING);
  for (int i = 0; i < 20 && !world->objectsOfType("Laser").empty(); i++) world->step();
  ASSERT_TRUE(world->objectsOfType("Laser").empty());
  EXPECT_EQ(p_cat->state, FIRING);
  // Held still from then on, though the direction keys still turn it.
  const df::Vector where = p_cat->getPosition();
  world->press(df::Keyboard::D);
  world->step(3);
  EXPECT_EQ(p_cat->state, FIRING);
  EXPECT_EQ(p_cat->getPosition(), where);
  EXPECT_EQ(p_cat->facing, 1);
}

TEST_F(CharacterCollisionTest, PressingAgainstTheSideOfAPlatformMeowsOnEveryFrame) {
  Character* p_cat = standingCat(36);
  makePlatform(df::Vector(50, 15));  // x 45 to 55: in the cat's way at its height
  world->clearAudio();
  world->press(df::Keyboard::D);
  // The log already holds one platform line from the landing in standingCat, so the second one is
  // the first touch of the side. The gap is 5.5 cells: three moves of 1.6 fit into it and the
  // fourth is refused.
  for (int i = 0; i < 10 && world->logCount("COLLISION EVENT 2: Terrain_Platform") < 2; i++) {
    world->step();
  }
  const int touches_before = world->logCount("COLLISION EVENT 2: Terrain_Platform");
  // With the key held, the speed is set again in each frame and the move refused again, which
  // gives one contact per frame. Each of these is treated like a landing, meow included.
  world->step(4);
  const int touches = world->logCount("COLLISION EVENT 2: Terrain_Platform") - touches_before;
  EXPECT_EQ(touches, 4);
  EXPECT_EQ(p_cat->state, STANDING);
  // clearAudio() empties the sounds but not the log, so the log holds one platform line more than
  // there are meows.
  EXPECT_EQ(countStarting(soundsPlayed(*world), "one_meow_"),
            world->logCount("COLLISION EVENT 2: Terrain_Platform") - 1);  // less the landing
  EXPECT_LE(p_cat->getPosition().getX() + 3.5f, 45);
}

// Leaving the world.
using CharacterDeathTest = CatWorldTest;

TEST_F(CharacterDeathTest, DeletionLeavesADeathEffectWhereTheCatWasAndPlaysTheDeathSound) {
  Character* p_cat = makeCat(2, df::Vector(33, 7));
  world->clearAudio();
  df::WorldManager::getInstance().markForDelete(p_cat);
  // The mark alone removes nothing. The cat is deleted in this step, and the death effect has to
  // take over its player and position before it is gone.
  world->step();
  EXPECT_TRUE(world->objectsOfType("Character").empty());
  std::vector<DeathEffect*> effects = world->all<DeathEffect>("DeathEffect");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->player, 2);
  EXPECT_EQ(effects[0]->getPosition(), df::Vector(33, 7));
  EXPECT_EQ(countStarting(soundsPlayed(*world), "two_death_1"), 1);
}

TEST_F(CharacterDeathTest, AFrozenCatLeavesNothingAndPlaysNothing) {
  Character* p_cat = makeCat(1, df::Vector(33, 7));
  // This is the quiet way to remove a cat, and other tests here use it to clear up between their
  // cases. Compared with the test above, freeze() is the one difference.
  p_cat->freeze();
  world->clearAudio();
  df::WorldManager::getInstance().markForDelete(p_cat);
  world->step();
  EXPECT_TRUE(world->objectsOfType("Character").empty());
  EXPECT_TRUE(world->objectsOfType("DeathEffect").empty());
  EXPECT_EQ(countStarting(soundsPlayed(*world), "one_death"), 0);
}

TEST_F(CharacterDeathTest, F3KnocksOutBothCats) {
  makeCat(1, df::Vector(30, 5));
  makeCat(2, df::Vector(50, 5));
  world->clearAudio();
  world->press(df::Keyboard::F3);
  world->step();
  EXPECT_TRUE(world->objectsOfType("Character").empty());
  std::vector<DeathEffect*> effects = world->all<DeathEffect>("DeathEffect");
  ASSERT_EQ(effects.size(), 2u);
  // Each effect's player is 1 or 2, so a sum of 3 means one for each cat, in whichever order they
  // were deleted.
  EXPECT_EQ(effects[0]->player + effects[1]->player, 3);
  const std::vector<std::string> sounds = soundsPlayed(*world);
  EXPECT_EQ(countStarting(sounds, "one_death_1"), 1);
  EXPECT_EQ(countStarting(sounds, "two_death_1"), 1);
}

TEST_F(CharacterDeathTest, OutOfTheWorldMarksItselfForDeletion) {
  Character* p_cat = makeCat(1, df::Vector(30, 5));
  df::EventOut out;
  // A return of 1 means that the event was handled. The handler itself just marks the cat, so it
  // is still there to be checked on the next line.
  EXPECT_EQ(p_cat->eventHandler(&out), 1);
  EXPECT_TRUE(isMarked(p_cat));
}

TEST_F(CharacterDeathTest, FallingOutOfTheBottomLeavesADeathEffect) {
  makeCat(1, df::Vector(30, 18));  // no terrain anywhere
  // The lower edge starts at y = 22 and the world ends at 24. The whole box is below once the
  // centre passes 28, about 13 steps of 0.8 away, so 40 leaves plenty of room.
  for (int i = 0; i < 40 && !world->objectsOfType("Character").empty(); i++) world->step();
  EXPECT_TRUE(world->objectsOfType("Character").empty());
  std::vector<DeathEffect*> effects = world->all<DeathEffect>("DeathEffect");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_GT(effects[0]->getPosition().getY(), 24 + 4);  // its box was wholly below the world
}

TEST_F(CharacterDeathTest, ACatMadeWhileTheEngineShutsDownLeavesNothingBehind) {
  // The marker's destructor makes a cat during shut-down; that cat never joins the world.
  new Respawn(1);
  world->shutDown();
  // The log is used because the objects cannot be asked for after the shut-down. This count shows
  // that the cat really was made, without which the next check would pass for nothing.
  EXPECT_EQ(world->logCount("CHARACTER MADE!"), 1);
  EXPECT_EQ(world->logCount("DeathEffect::DeathEffect(): ONE TYPE"), 0);
}

TEST_F(CharacterDeathTest, OtherEventsAreNotHandled) {
  Character* p_cat = makeCat(1, df::Vector(30, 5));
  df::Event other;
  other.setType("score");
  // A return of 0 tells the caller that the cat had no use for the event, in contrast to key
  // events, for which it returns 1 even when the key does nothing.
  EXPECT_EQ(p_cat->eventHandler(&other), 0);
}

}  // namespace
}  // namespace cattest
