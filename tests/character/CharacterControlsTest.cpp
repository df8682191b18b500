// Tests of the cat's controls and movement: each player's key map, the direction-key rules
// on and off walls, the refusals of each move, the per-step velocity rules and the timings.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "CatWorld.h"
#include "df/EventKeyboard.h"
#include "df/Keyboard.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"

namespace cattest {
namespace {

namespace key = df::Keyboard;

// Everything a key can change on a cat, to compare before and after.
struct Snapshot {
  int state, saved_state, power, facing, running, jump_countdown, dash_countdown,
      charge_countdown;
  // The mark is not a field of the cat: isMarked() works it out, so that a request for deletion
  // shows up in a comparison like any other change.
  bool airborne, can_jump, marked;
  float run_speed;
  df::Vector velocity, position;

  // The values are matched to the members by position. Neighbours of the same type could be
  // swapped without a compile error, so a new member needs its place here, in the declarations and
  // in expectSame() at the same time.
  static Snapshot of(const Character* c) {
    return {c->state,          c->saved_state,    c->power,          c->facing,
            c->running,        c->jump_countdown, c->dash_countdown, c->charge_countdown,
            c->airborne,       c->can_jump,       isMarked(c),       c->run_speed,
            c->getVelocity(),  c->getPosition()};
  }
};

// Uses EXPECT throughout, so one run lists all the fields that differ and not just the first. The
// wanted state comes first in the arguments; swapping them would leave the verdict alone but turn
// the messages round.
void expectSame(const Snapshot& want, const Snapshot& got) {
  EXPECT_EQ(got.state, want.state);
  EXPECT_EQ(got.saved_state, want.saved_state);
  EXPECT_EQ(got.power, want.power);
  EXPECT_EQ(got.facing, want.facing);
  EXPECT_EQ(got.running, want.running);
  EXPECT_EQ(got.jump_countdown, want.jump_countdown);
  EXPECT_EQ(got.dash_countdown, want.dash_countdown);
  EXPECT_EQ(got.charge_countdown, want.charge_countdown);
  EXPECT_EQ(got.airborne, want.airborne);
  EXPECT_EQ(got.can_jump, want.can_jump);
  EXPECT_EQ(got.marked, want.marked);
  EXPECT_FLOAT_EQ(got.run_speed, want.run_speed);
  EXPECT_FLOAT_EQ(got.velocity.getX(), want.velocity.getX());
  EXPECT_FLOAT_EQ(got.velocity.getY(), want.velocity.getY());
  EXPECT_FLOAT_EQ(got.position.getX(), want.position.getX());
  EXPECT_FLOAT_EQ(got.position.getY(), want.position.getY());
}

// Names the effect a key should have, apart from the key itself. NOTHING serves both for unused
// keys and for a cat that receives the other player's key.
enum Operation { NOTHING, JUMP, STOMP, DASH_LEFT, DASH_RIGHT, CHARGE, RUN_LEFT, RUN_RIGHT, STOP, DELETE };

// A cat on the ground (or, for a stomp, in the air) with every field at a value that each
// operation visibly changes.
void prepare(Character* c, Operation op) {
  // The stomp is the one operation here that needs a cat in the air; on the ground it is refused.
  // The others start from a standing cat, which may jump, dash, charge and run.
  c->state = op == STOMP ? FALLING : STANDING;
  c->airborne = op == STOMP;
  c->can_jump = true;
  c->power = READY;
  c->facing = 1;
  c->running = 0;
  // Differs from the state itself, so a dash that saves STANDING visibly replaces it, and the
  // other operations visibly leave it alone.
  c->saved_state = FIRING;
  // The countdowns start at values that no operation sets: a jump makes this one 10, a charge
  // makes its own 20 and a dash makes its own 2.
  c->jump_countdown = 3;
  c->dash_countdown = 0;
  c->charge_countdown = 5;
  // 0.7 is none of the speeds a move produces (0, 1.6 or 5), so both a changed and an untouched
  // velocity can be recognised.
  c->setVelocity(df::Vector(0.7f, 0));
}

// Works on a copy of the state before the key and changes just the fields the operation may touch.
// The comparison then also catches side effects, because the other fields must still have their
// old values.
Snapshot expectedAfter(Snapshot s, Operation op) {
  switch (op) {
    case NOTHING:
      break;
    // The velocity is not listed as changed: jump() sets the state and the countdown, and the next
    // step turns JUMPING into a rise of one cell per step.
    case JUMP:
      s.state = JUMPING;
      s.airborne = true;
      s.can_jump = false;
      s.jump_countdown = 10;
      break;
    case STOMP:
      s.state = STOMPING;
      // The dive is straight down: the sideways 0.7 is lost. The cat was in the air already, so
      // airborne stays as it is.
      s.velocity = df::Vector(0, 2);
      break;
    case DASH_LEFT:
    case DASH_RIGHT:
      // The state has to be saved before the next line replaces it, or the dash would appear to
      // have started from DASHING.
      s.saved_state = s.state;
      s.state = DASHING;
      s.velocity = df::Vector(op == DASH_LEFT ? -5 : 5, 0);
      // The dash ends in the step after the countdown has reached 0, so 2 gives three moves of 5,
      // or 15 cells.
      s.dash_countdown = 2;
      break;
    case CHARGE:
      s.power = CHARGING;
      s.charge_countdown = 20;
      s.run_speed = 0.2f;
      break;
    case RUN_LEFT:
    case RUN_RIGHT:
      s.facing = op == RUN_LEFT ? 0 : 1;
      // 1.6 is the normal running speed. It becomes 0.2 while a charge builds up, which does not
      // happen in this table.
      s.velocity = df::Vector(op == RUN_LEFT ? -1.6f : 1.6f, 0);
      s.running = 1;
      break;
    case STOP:
      s.velocity = df::Vector(0, 0);
      s.running = 0;
      break;
    case DELETE:
      // The cat is merely marked, so its state, velocity and position must still be the ones from
      // before the key.
      s.marked = true;
      break;
  }
  return s;
}

// One key event and what it should do. Key and action count together, since the same key may act
// on a press and be ignored while held or on release.
struct KeyCase {
  key::Key key;
  df::EventKeyboardAction action;
  int player;  // 0: both players' cats
  Operation op;
};

// Jumps, stomps, dashes and charges act on the press, running acts while the key is held, and the
// release stops it. Each player has two charge keys. Player 0 with NOTHING means that neither cat
// may react.
const KeyCase KEY_MAP[] = {
    {key::W, df::KEY_PRESSED, 1, JUMP},         {key::I, df::KEY_PRESSED, 2, JUMP},
    {key::S, df::KEY_PRESSED, 1, STOMP},        {key::K, df::KEY_PRESSED, 2, STOMP},
    {key::Q, df::KEY_PRESSED, 1, DASH_LEFT},    {key::E, df::KEY_PRESSED, 1, DASH_RIGHT},
    {key::U, df::KEY_PRESSED, 2, DASH_LEFT},    {key::O, df::KEY_PRESSED, 2, DASH_RIGHT},
    {key::F, df::KEY_PRESSED, 1, CHARGE},       {key::LEFTSHIFT, df::KEY_PRESSED, 1, CHARGE},
    {key::H, df::KEY_PRESSED, 2, CHARGE},       {key::SEMICOLON, df::KEY_PRESSED, 2, CHARGE},
    {key::A, df::KEY_DOWN, 1, RUN_LEFT},        {key::D, df::KEY_DOWN, 1, RUN_RIGHT},
    {key::J, df::KEY_DOWN, 2, RUN_LEFT},        {key::L, df::KEY_DOWN, 2, RUN_RIGHT},
    {key::A, df::KEY_RELEASED, 1, STOP},        {key::D, df::KEY_RELEASED, 1, STOP},
    {key::J, df::KEY_RELEASED, 2, STOP},        {key::L, df::KEY_RELEASED, 2, STOP},
    {key::F3, df::KEY_PRESSED, 0, DELETE},
    // Other actions of mapped keys, and keys nobody uses.
    {key::W, df::KEY_DOWN, 0, NOTHING},         {key::W, df::KEY_RELEASED, 0, NOTHING},
    {key::Q, df::KEY_DOWN, 0, NOTHING},         {key::F, df::KEY_RELEASED, 0, NOTHING},
    {key::A, df::KEY_PRESSED, 0, NOTHING},      {key::L, df::KEY_PRESSED, 0, NOTHING},
    {key::F3, df::KEY_DOWN, 0, NOTHING},        {key::F3, df::KEY_RELEASED, 0, NOTHING},
    {key::F1, df::KEY_PRESSED, 0, NOTHING},     {key::Z, df::KEY_PRESSED, 0, NOTHING},
    {key::SPACE, df::KEY_PRESSED, 0, NOTHING},  {key::RIGHTSHIFT, df::KEY_PRESSED, 0, NOTHING},
    {key::UPARROW, df::KEY_PRESSED, 0, NOTHING},
};

// Each case's key goes to a fresh cat of either player, made ready for the move; the cat of
// the case's player (or both, for player 0) makes it and the other does nothing.
template <typename Cases>
void expectKeyCases(const Cases& cases) {
  for (const KeyCase& c : cases) {
    for (int player = 1; player <= 2; player++) {
      SCOPED_TRACE(key::keyName(c.key) + " action " + std::to_string(c.action) + " player " +
                   std::to_string(player));
      // Decides what this cat should do. For W pressed, player one's cat must jump and player
      // two's must not change; for F3, both cats must be marked.
      const bool own = c.player == 0 || c.player == player;
      Character* p_cat = makeCat(player, df::Vector(40, 10));
      // The other player's cat is made ready for the same move. If it stays still, the reason is
      // the key and not a state in which the move would have been refused anyway.
      prepare(p_cat, c.op);
      const Snapshot before = Snapshot::of(p_cat);
      df::EventKeyboard event(c.key, c.action);
      // The handler returns 1 for each keyboard event in the table, also for keys that this cat
      // ignores.
      EXPECT_EQ(p_cat->eventHandler(&event), 1);
      expectSame(expectedAfter(before, own ? c.op : NOTHING), Snapshot::of(p_cat));
      df::WorldManager::getInstance().markForDelete(p_cat);
    }
  }
}

using CharacterKeyTest = CatWorldTest;

TEST_F(CharacterKeyTest, EachKeyActsForItsOwnPlayerOnlyAndTheRestAreIgnored) { expectKeyCases(KEY_MAP); }

// With keys_one remapped, player one acts on the new keys in every role and no longer on
// the default ones; player two keeps its defaults.
TEST_F(CharacterKeyTest, RemappedKeysActInTheirRolesAndTheDefaultsNoLonger) {
  // The two lists are paired by position: jump, stomp, dash left, dash right, the two charge keys,
  // run left, run right. UPARROW thus takes over from W, and RIGHTSHIFT from F.
  const std::vector<key::Key> remapped = {key::UPARROW,    key::DOWNARROW, key::COMMA,     key::PERIOD,
                                          key::RIGHTSHIFT, key::SLASH,     key::LEFTARROW, key::RIGHTARROW};
  const std::vector<key::Key> defaults = {key::W, key::S, key::Q, key::E, key::F, key::LEFTSHIFT, key::A, key::D};
  testsupport::GameWorldOptions options;
  options.config.keys_one = remapped;
  // The world is started anew with the changed configuration, before any of the cats that are to
  // follow the new keys is made.
  restart(options);
  std::vector<KeyCase> cases;
  for (const KeyCase& c : KEY_MAP) {
    if (c.player != 1) {
      // The shared table lists these two as keys nobody uses, which no longer holds now that
      // player one jumps and charges with them. The other rows for player two or for neither stay
      // as they are.
      if (c.key != key::RIGHTSHIFT && c.key != key::UPARROW) cases.push_back(c);
      continue;
    }
    const size_t role = static_cast<size_t>(std::find(defaults.begin(), defaults.end(), c.key) - defaults.begin());
    // For a key that is not among the defaults, find gives the end and the role would be 8. The
    // assertion stops the test before that is used as an index.
    ASSERT_LT(role, remapped.size());
    cases.push_back({remapped[role], c.action, 1, c.op});
    // Turns each old key into a case of its own that must do nothing for either player. W pressed
    // thus gives two rows: UPARROW jumps, and W is ignored.
    cases.push_back({c.key, c.action, 0, NOTHING});
  }
  expectKeyCases(cases);
}

// One direction key for a cat on a wall, dropping or standing. The side is 0 for a wall on the
// left and 1 for one on the right, so a left key points away from side 1.
struct WallKeyCase {
  const char* name;
  int player;
  key::Key key;
  df::EventKeyboardAction action;
  int state;
  int wall_side;
  float shift;    // expected placement change
  int new_state;  // expected state
  float new_vx;   // expected horizontal velocity
};

// Direction keys: on a wall only the press pointing away counts; dropping ignores them.
const WallKeyCase WALL_KEYS[] = {
    {"left away from a wall on the right", 1, key::A, df::KEY_PRESSED, ON_WALL, 1, -2, DROPPING, 0.7f},
    {"left into a wall on the left", 1, key::A, df::KEY_PRESSED, ON_WALL, 0, 0, ON_WALL, 0.7f},
    {"right away from a wall on the left", 1, key::D, df::KEY_PRESSED, ON_WALL, 0, 2, DROPPING, 0.7f},
    {"right into a wall on the right", 1, key::D, df::KEY_PRESSED, ON_WALL, 1, 0, ON_WALL, 0.7f},
    {"J away from a wall on the right", 2, key::J, df::KEY_PRESSED, ON_WALL, 1, -2, DROPPING, 0.7f},
    {"L away from a wall on the left", 2, key::L, df::KEY_PRESSED, ON_WALL, 0, 2, DROPPING, 0.7f},
    {"L into a wall on the right", 2, key::L, df::KEY_PRESSED, ON_WALL, 1, 0, ON_WALL, 0.7f},
    {"held on a wall", 1, key::A, df::KEY_DOWN, ON_WALL, 1, 0, ON_WALL, 0.7f},
    {"released on a wall", 1, key::D, df::KEY_RELEASED, ON_WALL, 1, 0, ON_WALL, 0.7f},
    {"held while dropping", 2, key::L, df::KEY_DOWN, DROPPING, 0, 0, DROPPING, 0.7f},
    {"released while dropping", 1, key::A, df::KEY_RELEASED, DROPPING, 1, 0, DROPPING, 0.7f},
    {"pressed while dropping", 1, key::A, df::KEY_PRESSED, DROPPING, 1, 0, DROPPING, 0.7f},
    {"held on the ground", 1, key::D, df::KEY_DOWN, STANDING, 1, 0, STANDING, 1.6f},
};

// No step follows the key, so the handler's own effect is seen. Pressing away moves the cat 2
// cells at once and changes the state to DROPPING, but leaves the velocity at 0.7; clearing it is
// the next step's work.
TEST_F(CharacterKeyTest, DirectionKeysOnWallsAndWhileDropping) {
  for (const WallKeyCase& c : WALL_KEYS) {
    SCOPED_TRACE(c.name);
    Character* p_cat = makeCat(c.player, df::Vector(40, 10));
    p_cat->state = c.state;
    p_cat->wall_side = c.wall_side;
    p_cat->airborne = false;
    // 0.7 is neither 0 nor the running speed, so an ignored key leaves it visibly alone, while the
    // held key on the ground turns it into 1.6.
    p_cat->setVelocity(df::Vector(0.7f, 0));
    df::EventKeyboard event(c.key, c.action);
    p_cat->eventHandler(&event);
    EXPECT_FLOAT_EQ(p_cat->getPosition().getX(), 40 + c.shift);
    EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), 10);
    EXPECT_EQ(p_cat->state, c.new_state);
    EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), c.new_vx);
    df::WorldManager::getInstance().markForDelete(p_cat);
  }
}

TEST_F(CharacterKeyTest, JumpAndStompKeysDoNothingOnAWall) {
  const key::Key keys[] = {key::W, key::S};
  for (key::Key k : keys) {
    SCOPED_TRACE(key::keyName(k));
    Character* p_cat = makeCat(1, df::Vector(40, 10));
    p_cat->state = ON_WALL;
    p_cat->airborne = true;  // a stomp would be allowed if the key were not refused
    // With permission to jump given as well, a jump key that has no effect has been refused
    // because of the wall and not for lack of permission.
    p_cat->can_jump = true;
    const Snapshot before = Snapshot::of(p_cat);
    df::EventKeyboard event(k, df::KEY_PRESSED);
    p_cat->eventHandler(&event);
    expectSame(before, Snapshot::of(p_cat));
    df::WorldManager::getInstance().markForDelete(p_cat);
  }
}

// The moves behind the keys, called directly, and the per-step rules.
using CharacterMoveTest = CatWorldTest;

// The speed asked for in x, with the velocity, facing and running that must follow. A negative x
// faces left, a positive one right, and 0 keeps the facing.
struct RunCase {
  const char* name;
  int state;
  bool airborne;
  float x;
  float want_vx, want_vy;
  int want_facing, want_running;
};

// Start: velocity (0.3, 0.5), facing right, running 1.
const RunCase RUN_CASES[] = {
    {"ground left", STANDING, false, -1.6f, -1.6f, 0, 0, 1},
    {"ground stop", STANDING, false, 0, 0, 0, 1, 0},
    {"falling steers", FALLING, true, -1.6f, -1.6f, 0.5f, 0, 1},
    {"falling while grounded", FALLING, false, -1.6f, -1.6f, 0, 0, 1},
    {"rising only turns", JUMPING, true, -1.6f, 0.3f, 0.5f, 0, 1},
    {"stomping only turns", STOMPING, true, -1.6f, 0.3f, 0.5f, 0, 1},
    {"firing only turns", FIRING, false, -1.6f, 0.3f, 0.5f, 0, 1},
    {"dashing in the air only turns", DASHING, true, -1.6f, 0.3f, 0.5f, 0, 1},
    {"dashing on the ground runs", DASHING, false, -1.6f, -1.6f, 0, 0, 1},
};

// run() does one of three things. On the ground it sets the sideways speed, clears the vertical
// one and updates running; when FALLING in the air it steers sideways and keeps the fall; when
// rising, stomping, firing or dashing in the air it just turns the cat.
TEST_F(CharacterMoveTest, RunDependsOnStateAndGround) {
  for (const RunCase& c : RUN_CASES) {
    SCOPED_TRACE(c.name);
    Character* p_cat = makeCat(1, df::Vector(40, 10));
    p_cat->state = c.state;
    p_cat->airborne = c.airborne;
    // Starts at 1 so that the stop on the ground, which must make it 0, can be told from a call
    // that leaves running alone.
    p_cat->running = 1;
    p_cat->setVelocity(df::Vector(0.3f, 0.5f));
    p_cat->run(df::Vector(c.x, 0));
    EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), c.want_vx);
    EXPECT_FLOAT_EQ(p_cat->getVelocity().getY(), c.want_vy);
    EXPECT_EQ(p_cat->facing, c.want_facing);
    EXPECT_EQ(p_cat->running, c.want_running);
    df::WorldManager::getInstance().markForDelete(p_cat);
  }
}

// Calls the cat's own methods, without the key handler in between, so a refusal seen in the tests
// below comes from the method itself. Operations the moves table does not use fall through to the
// default and do nothing.
void perform(Character* c, Operation op) {
  switch (op) {
    case JUMP:
      c->jump();
      break;
    case STOMP:
      c->stomp();
      break;
    case DASH_LEFT:
      // The vector gives the direction alone; dash() turns a length of 1 into a speed of 5.
      c->dash(df::Vector(-1, 0));
      break;
    case DASH_RIGHT:
      c->dash(df::Vector(1, 0));
      break;
    case CHARGE:
      c->startCharge();
      break;
    default:
      break;
  }
}

// The fields up to wall_side set the cat up, and the sounds tell the outcome: an empty list marks
// the move as refused, and the test then expects the cat to be unchanged.
struct MoveCase {
  const char* name;
  int player;
  Operation op;
  int state;
  int power;
  bool airborne;
  bool can_jump;
  int wall_side;
  // Beginnings of the labels of the sounds started, in order; empty for a refused move.
  std::vector<std::string> sounds;
};

// A refused move changes nothing and plays nothing; one that goes ahead requests its sounds
// in this order.
const MoveCase MOVES[] = {
    {"jump while stunned", 1, JUMP, STANDING, DISABLED, false, true, 0, {}},
    {"jump while firing", 1, JUMP, FIRING, READY, false, true, 0, {}},
    {"jump not allowed", 1, JUMP, STANDING, READY, false, false, 0, {}},
    {"jump while stomping", 1, JUMP, STOMPING, READY, false, true, 0, {}},
    {"stomp on the ground", 1, STOMP, FALLING, READY, false, true, 0, {}},
    {"stomp while stunned", 1, STOMP, FALLING, DISABLED, true, true, 0, {}},
    {"dash while stunned", 1, DASH_RIGHT, STANDING, DISABLED, false, true, 0, {}},
    {"dash into a wall on the right", 1, DASH_RIGHT, ON_WALL, READY, false, true, 1, {}},
    {"dash into a wall on the left", 2, DASH_LEFT, ON_WALL, READY, false, true, 0, {}},
    {"charge while charging", 1, CHARGE, STANDING, CHARGING, false, true, 0, {}},
    {"charge while stunned", 2, CHARGE, STANDING, DISABLED, false, true, 0, {}},
    {"jump from the ground", 2, JUMP, STANDING, READY, false, true, 0, {"two_meow_", "two_jump_"}},
    {"stomp in the air", 1, STOMP, FALLING, READY, true, false, 0, {"one_stomp_1"}},
    {"stomp while charging", 2, STOMP, JUMPING, CHARGING, true, false, 0, {"two_stomp_1"}},
    {"dash on the ground", 1, DASH_LEFT, STANDING, READY, false, true, 0, {"one_meow_", "one_dash_"}},
    {"dash off a wall", 2, DASH_RIGHT, ON_WALL, READY, false, true, 0, {"two_meow_", "two_dash_"}},
    {"charge", 2, CHARGE, STANDING, READY, false, true, 0, {"two_charge_1"}},
    {"charge while firing", 1, CHARGE, FIRING, READY, false, true, 0, {"one_charge_1"}},
};

TEST_F(CharacterMoveTest, RefusedMovesChangeNothingAndTheOthersRequestTheirSoundsInOrder) {
  for (const MoveCase& c : MOVES) {
    SCOPED_TRACE(c.name);
    world->clearAudio();
    Character* p_cat = makeCat(c.player, df::Vector(40, 10));
    p_cat->state = c.state;
    p_cat->power = c.power;
    p_cat->airborne = c.airborne;
    p_cat->can_jump = c.can_jump;
    p_cat->wall_side = c.wall_side;
    // None of these three values is one that a move sets, so a refused move that still restarted a
    // countdown would be caught by the comparison.
    p_cat->jump_countdown = 4;
    p_cat->dash_countdown = 0;
    p_cat->charge_countdown = 7;
    p_cat->setVelocity(df::Vector(0.3f, 0.5f));
    const Snapshot before = Snapshot::of(p_cat);
    perform(p_cat, c.op);
    const std::vector<std::string> sounds = soundsPlayed(*world);
    // Has to be fatal, because the loop below uses one index for both lists and would read past
    // the end of the shorter one.
    ASSERT_EQ(sounds.size(), c.sounds.size());
    if (c.sounds.empty()) expectSame(before, Snapshot::of(p_cat));
    for (size_t i = 0; i < sounds.size(); i++) {
      // Tests for a beginning, so a label such as two_jump_ matches whichever numbered sound was
      // chosen, while the order of meow and move still counts.
      EXPECT_EQ(sounds[i].rfind(c.sounds[i], 0), 0u) << sounds[i];
    }
    p_cat->freeze();
    df::WorldManager::getInstance().markForDelete(p_cat);
  }
}

TEST_F(CharacterMoveTest, JumpInTheAirOnlyRestartsTheRisingCountdown) {
  Character* p_cat = makeCat(1, df::Vector(40, 10));
  p_cat->state = JUMPING;
  p_cat->airborne = true;
  p_cat->can_jump = true;  // a terrain touch while rising allows it
  p_cat->jump_countdown = 2;
  world->clearAudio();
  p_cat->jump();
  // The rise starts over with its full length, 2 becoming 10, while all the other parts of a jump
  // are left out: no sound, no new state, and the permission to jump is not used up.
  EXPECT_EQ(p_cat->jump_countdown, 10);
  EXPECT_EQ(p_cat->state, JUMPING);
  EXPECT_TRUE(p_cat->can_jump);
  EXPECT_TRUE(soundsPlayed(*world).empty());
}

// The cat before a dash and what the dash must set. The upward speed, the countdown and airborne
// are where a jump off a wall differs from a plain dash.
struct DashCase {
  const char* name;
  int state;
  int power;
  int wall_side;
  float dx;
  float want_vy;
  int want_countdown;
  bool want_airborne;
};

// A dash off a wall also goes up by 2 a step, lasts one step longer and puts the cat in the air.
// Charging does not prevent either kind. The third case has a side of 1 and dashes right: the side
// is ignored unless the cat is ON_WALL.
TEST_F(CharacterMoveTest, DashesFromTheGroundAndWallJumps) {
  const DashCase cases[] = {
      {"off a wall on the left", ON_WALL, READY, 0, 1, -2, 3, true},
      {"off a wall on the right", ON_WALL, CHARGING, 1, -1, -2, 3, true},
      {"from the ground", STANDING, CHARGING, 1, 1, 0, 2, false},
      {"while firing", FIRING, READY, 0, -1, 0, 2, false},
  };
  for (const DashCase& c : cases) {
    SCOPED_TRACE(c.name);
    Character* p_cat = makeCat(1, df::Vector(40, 10));
    p_cat->state = c.state;
    p_cat->power = c.power;
    p_cat->wall_side = c.wall_side;
    p_cat->airborne = false;
    p_cat->dash_countdown = 0;
    p_cat->facing = 1;
    p_cat->dash(df::Vector(c.dx, 0));
    EXPECT_EQ(p_cat->state, DASHING);
    EXPECT_EQ(p_cat->saved_state, c.state);
    EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), 5 * c.dx);
    EXPECT_FLOAT_EQ(p_cat->getVelocity().getY(), c.want_vy);
    EXPECT_EQ(p_cat->dash_countdown, c.want_countdown);
    EXPECT_EQ(p_cat->airborne, c.want_airborne);
    EXPECT_EQ(p_cat->facing, 1);  // a dash never turns the cat
    df::WorldManager::getInstance().markForDelete(p_cat);
  }
}

// The state and ground contact a step starts with, and the velocity it must leave behind.
struct StepCase {
  const char* name;
  int state;
  bool airborne;
  float want_vx, want_vy;
};

// Sideways speed survives a step except while DROPPING or FIRING, where it is cleared. Vertically
// the state decides: -1 when rising, 0.8 when falling or dropping, 0 when standing, firing, on a
// wall or dashing on the ground. Stomping and dashing in the air keep the value the move gave
// them.
TEST_F(CharacterMoveTest, VelocityAfterAStepByState) {
  // Start: velocity (0.7, 0.3), countdowns far from running out.
  const StepCase cases[] = {
      {"standing", STANDING, false, 0.7f, 0},
      {"rising", JUMPING, true, 0.7f, -1},
      {"stomping", STOMPING, true, 0.7f, 0.3f},
      {"falling in the air", FALLING, true, 0.7f, 0.8f},
      {"falling from the ground", FALLING, false, 0.7f, 0.8f},
      {"dropping", DROPPING, false, 0, 0.8f},
      {"firing in the air", FIRING, true, 0, 0},
      {"firing on the ground", FIRING, false, 0, 0},
      {"dashing on the ground", DASHING, false, 0.7f, 0},
      {"dashing in the air", DASHING, true, 0.7f, 0.3f},
      {"on a wall", ON_WALL, false, 0.7f, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Character* p_cat = makeCat(1, df::Vector(40, 10));
    p_cat->state = c.state;
    p_cat->airborne = c.airborne;
    // With both countdowns above 0 neither the rise nor the dash ends in this step, so each state
    // can be checked on its own.
    p_cat->jump_countdown = 5;
    p_cat->dash_countdown = 2;
    p_cat->setVelocity(df::Vector(0.7f, 0.3f));
    // Called directly, so the engine moves nothing and no contact can change the state in between.
    p_cat->handleStep();
    EXPECT_EQ(p_cat->state, c.state);
    EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), c.want_vx);
    EXPECT_FLOAT_EQ(p_cat->getVelocity().getY(), c.want_vy);
    df::WorldManager::getInstance().markForDelete(p_cat);
  }
}

TEST_F(CharacterMoveTest, OnAWallTheCatFacesAwayAndMayNotJump) {
  for (int side = 0; side <= 1; side++) {
    SCOPED_TRACE(side);
    Character* p_cat = makeCat(1, df::Vector(40, 10));
    p_cat->state = ON_WALL;
    p_cat->airborne = false;
    p_cat->can_jump = true;
    p_cat->wall_side = side;
    p_cat->facing = side;  // facing the wall
    p_cat->handleStep();
    // The sides are numbered 0 and 1 in both fields, so away from the wall is 1 - side: a wall on
    // the left (0) makes the cat face right (1).
    EXPECT_EQ(p_cat->facing, 1 - side);
    EXPECT_FALSE(p_cat->can_jump);
    df::WorldManager::getInstance().markForDelete(p_cat);
  }
}

TEST_F(CharacterMoveTest, DashEndingInTheAirMakesTheCatAirborne) {
  Character* p_cat = makeCat(1, df::Vector(40, 10));
  p_cat->state = DASHING;
  p_cat->airborne = false;
  // A countdown of 0 means that the dash ends in this very step. The countdown must then stay at 0
  // and not go below it.
  p_cat->dash_countdown = 0;
  p_cat->setVelocity(df::Vector(5, -2));
  p_cat->handleStep();
  EXPECT_EQ(p_cat->state, FALLING);
  // Even a dash along the ground ends this way, so the cat has to find the ground again by falling
  // onto it. The dash speed is cleared at the same time, or the cat would slide on at 5.
  EXPECT_TRUE(p_cat->airborne);
  EXPECT_EQ(p_cat->dash_countdown, 0);
  EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), 0);
  EXPECT_FLOAT_EQ(p_cat->getVelocity().getY(), 0.8f);
}

// Timings, with the engine's frames: keys in the input phase, moves, then the step.
using CharacterTimingTest = CatWorldTest;

TEST_F(CharacterTimingTest, JumpRisesTenCellsAndEndsInItsEleventhStep) {
  Character* p_cat = standingCat();
  const float y0 = p_cat->getPosition().getY();
  df::Sprite* jumping = df::ResourceManager::getInstance().getSprite("one_character_right_jumping");
  df::Sprite* falling = df::ResourceManager::getInstance().getSprite("one_character_right_falling");
  ASSERT_NE(jumping, nullptr);
  world->press(key::W);
  for (int i = 1; i <= 10; i++) {
    world->step();
    ASSERT_EQ(p_cat->state, JUMPING) << "step " << i;
    // The key is handled early in the first frame, but the rise of -1 is set by the step at that
    // frame's end. The first frame therefore does not lift the cat, and after i frames it is i - 1
    // cells up.
    EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), y0 - (i - 1));
  }
  world->step();
  EXPECT_EQ(p_cat->state, FALLING);
  // The move of this frame still uses the rise set in the frame before, which makes ten cells in
  // all. Its step then ends the jump.
  EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), y0 - 10);
  // The sprite is chosen first in a step, from the state the step started with.
  EXPECT_EQ(p_cat->getSprite(), jumping);
  world->step();
  EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), y0 - 10 + 0.8f);
  EXPECT_EQ(p_cat->getSprite(), falling);
}

TEST_F(CharacterTimingTest, KeyLetGoInTheAirLeavesTheCatStandingWithTheRunningSprite) {
  Character* p_cat = standingCat();
  world->press(key::D);
  world->step();
  ASSERT_EQ(p_cat->running, 1);
  world->press(key::W);
  // The jump is over in its eleventh step, so after 12 the cat is falling. That matters for the
  // release below, as it is in this state that run() steers without updating running.
  world->step(12);
  ASSERT_EQ(p_cat->state, FALLING);
  world->release(key::D);  // steers to a stop in the air: running is not touched there
  world->step();
  EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), 0);
  land(p_cat);
  // Gives the standing cat some steps to choose its sprite. With running still 1 it picks the
  // running one, although its speed is 0.
  world->step(3);
  EXPECT_EQ(p_cat->running, 1);
  EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), 0);
  EXPECT_EQ(p_cat->getSprite(),
            df::ResourceManager::getInstance().getSprite("one_character_right_running"));
  // A direction key released on the ground ends it.
  world->press(key::A);
  world->step();
  world->release(key::A);
  world->step();
  EXPECT_EQ(p_cat->running, 0);
}

// The countdown starts at 20 and the shot comes in the step after it has reached 0. Jump and stun
// follow the same pattern: 10 gives 11 steps and 80 gives 81.
TEST_F(CharacterTimingTest, ChargeFiresInTheTwentyFirstStepFromThePress) {
  Character* p_cat = standingCat();
  world->press(key::F);
  for (int i = 1; i <= 20; i++) {
    world->step();
    ASSERT_EQ(p_cat->power, CHARGING) << "step " << i;
    EXPECT_FLOAT_EQ(p_cat->run_speed, 0.2f);
    EXPECT_TRUE(world->objectsOfType("Laser").empty());
  }
  world->step();
  EXPECT_EQ(p_cat->power, READY);
  EXPECT_EQ(p_cat->state, FIRING);
  // The cat was STANDING while it charged, so this is the state the laser's end will give back.
  // The normal speed, in contrast, returns at the moment of the shot.
  EXPECT_EQ(p_cat->saved_state, STANDING);
  EXPECT_FLOAT_EQ(p_cat->run_speed, 1.6f);
  EXPECT_EQ(world->objectsOfType("Laser").size(), 1u);
}

TEST_F(CharacterTimingTest, ChargeTurnedBeforeItCompletesFiresTheNewWay) {
  Character* p_cat = standingCat();
  const float x0 = p_cat->getPosition().getX();
  world->press(key::F);
  world->step(5);
  world->press(key::A);
  world->step();
  world->release(key::A);
  // 5 + 1 + 15 makes the 21 steps after which the charge fires. The turn in the sixth step must
  // not restart the count.
  world->step(15);
  ASSERT_EQ(p_cat->facing, 0);
  const float x_fired = p_cat->getPosition().getX();
  EXPECT_NEAR(x_fired, x0 - 0.2f, 1e-4);  // one crawling step while charging
  std::vector<df::Object*> lasers = world->objectsOfType("Laser");
  ASSERT_EQ(lasers.size(), 1u);
  // The side is taken from the facing at the moment of the shot, not of the press, so the laser is
  // 21 cells to the left. The tolerances allow for rounding in the added floats.
  EXPECT_NEAR(lasers[0]->getPosition().getX(), x_fired - 21, 1e-3);
}

TEST_F(CharacterTimingTest, GroundDashCoversFifteenCells) {
  Character* p_cat = standingCat(20);
  const float x0 = p_cat->getPosition().getX();
  const float y0 = p_cat->getPosition().getY();
  world->press(key::E);
  // Unlike a jump, a dash sets its speed while the key is handled, so the first frame already
  // moves the cat by 5. Two frames make 10 cells, and the third brings it to 15 and ends the dash.
  world->step(2);
  EXPECT_EQ(p_cat->state, DASHING);
  world->step();
  EXPECT_EQ(p_cat->state, FALLING);
  EXPECT_FLOAT_EQ(p_cat->getPosition().getX(), x0 + 15);
  // A ground dash has no vertical speed, so the height is unchanged even in the frame that makes
  // the cat FALLING.
  EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), y0);
  world->step();  // falls back onto the platform at once
  EXPECT_EQ(p_cat->state, STANDING);
  EXPECT_FLOAT_EQ(p_cat->getPosition().getX(), x0 + 15);
}

TEST_F(CharacterTimingTest, StunEndsInItsEightyFirstStep) {
  Character* p_cat = standingCat();
  // The hit comes between two frames, so the first step of the loop is the first to count down
  // from 80, and the cat is free one step after the count reaches 0.
  p_cat->hitByLaser();
  for (int i = 1; i <= 80; i++) {
    world->step();
    ASSERT_EQ(p_cat->power, DISABLED) << "step " << i;
  }
  world->step();
  EXPECT_EQ(p_cat->power, READY);
  EXPECT_EQ(p_cat->disabled_countdown, 0);
}

TEST_F(CharacterTimingTest, HoldingBothDirectionKeysRunsRight) {
  Character* p_cat = standingCat();
  const float x0 = p_cat->getPosition().getX();
  world->press(key::A);
  world->press(key::D);
  // Both keys reach the cat in this one frame. The run to the right decides speed, facing and
  // position, and the speeds are not added up: the cat moves by 1.6 and not by 0.
  world->step();
  EXPECT_EQ(p_cat->facing, 1);
  EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), 1.6f);
  EXPECT_FLOAT_EQ(p_cat->getPosition().getX(), x0 + 1.6f);
  EXPECT_EQ(p_cat->running, 1);
}

TEST_F(CharacterTimingTest, RunningOffAPlatformKeepsTheHeight) {
  makePlatform(df::Vector(40, 20), 10);
  Character* p_cat = makeCat(1, df::Vector(40, 14.5f));
  land(p_cat);
  const float y0 = p_cat->getPosition().getY();
  world->press(key::D);
  // The platform runs from x = 35 to 45. Beyond 52 even the left side of the cat, 3.5 from its
  // centre, is clear of it.
  world->step(10);  // 16 cells: well past the platform's end at x = 45
  EXPECT_GT(p_cat->getPosition().getX(), 52);
  EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), y0);
  // Leaving the edge brings no event that changes the state, and a standing cat's vertical speed
  // is set to 0 in each step, so it runs on at the same height.
  EXPECT_EQ(p_cat->state, STANDING);
}

// A cat on a platform, run left against a wall block, then the left key let go.
class CharacterWallTest : public CatWorldTest {
 protected:
  void SetUp() override {
    CatWorldTest::SetUp();
    makeWall(df::Vector(10, 12));  // x 9 to 11, y 5 to 19
    // From x = 16 the left side is at 12.5, so the first move of 1.6 already crosses the wall's
    // side at 11. The loop allows a few frames more.
    p_cat = standingCat(16);
    world->press(key::A);
    for (int i = 0; i < 5 && p_cat->state != ON_WALL; i++) world->step();
    world->release(key::A);
    world->step();
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests below can
    // take a cat on the wall for granted.
    ASSERT_EQ(p_cat->state, ON_WALL);
  }
  Character* p_cat = nullptr;
};

TEST_F(CharacterWallTest, ClingsFacingAwayAndStaysAfterTheKeyIsLetGo) {
  EXPECT_EQ(p_cat->wall_side, 0);
  EXPECT_EQ(p_cat->facing, 1);
  const df::Vector where = p_cat->getPosition();
  world->step(3);
  EXPECT_EQ(p_cat->state, ON_WALL);
  // The release is ignored on a wall, so the cat keeps its speed towards the wall. The wall
  // refuses that move in each frame, which is why the position stays exactly the same.
  EXPECT_EQ(p_cat->getPosition(), where);
}

TEST_F(CharacterWallTest, WallJumpGoesTwentySidewaysAndEightUp) {
  const df::Vector start = p_cat->getPosition();
  world->press(key::E);
  // The wall jump's countdown is 3, so the cat is still DASHING after three frames. The fourth
  // moves it once more and ends it: 4 x 5 = 20 sideways and 4 x 2 = 8 up.
  world->step(3);
  EXPECT_EQ(p_cat->state, DASHING);
  world->step();
  EXPECT_EQ(p_cat->state, FALLING);
  EXPECT_FLOAT_EQ(p_cat->getPosition().getX(), start.getX() + 20);
  EXPECT_FLOAT_EQ(p_cat->getPosition().getY(), start.getY() - 8);
  EXPECT_TRUE(p_cat->airborne);
}

// The wall is on the left. The dash key is refused because it points at the wall, and the jump key
// because it does nothing on a wall; a wall is left by a dash or a press away from it.
TEST_F(CharacterWallTest, DashAndJumpIntoTheWallAreRefused) {
  const df::Vector start = p_cat->getPosition();
  world->press(key::Q);
  world->press(key::W);
  world->step();
  EXPECT_EQ(p_cat->state, ON_WALL);
  EXPECT_EQ(p_cat->getPosition(), start);
}

TEST_F(CharacterWallTest, PressingAwayDropsFromTwoCellsOffTheWall) {
  const df::Vector start = p_cat->getPosition();
  world->press(key::D);
  world->step();
  EXPECT_EQ(p_cat->state, DROPPING);
  // Placed 2 cells away in the input phase; the velocity it still had (pressing into the
  // wall) moves it once more in that frame, and the step then sets the drop.
  EXPECT_NEAR(p_cat->getPosition().getX(), start.getX() + 2 - 1.6f, 1e-4);
  EXPECT_FLOAT_EQ(p_cat->getVelocity().getX(), 0);
  EXPECT_FLOAT_EQ(p_cat->getVelocity().getY(), 0.8f);
  // Dropping ignores the direction keys, so letting go here does not stop or steer the cat. It
  // falls on at 0.8 until the platform below makes it STANDING.
  world->release(key::D);
  for (int i = 0; i < 5 && p_cat->state == DROPPING; i++) world->step();
  EXPECT_EQ(p_cat->state, STANDING);
}

}  // namespace
}  // namespace cattest
