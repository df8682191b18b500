// Tests of the cat's sound set: the label built for each kind of sound and player, the three
// random draws taken on every request, and what happens when a sound is missing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CatWorld.h"
#include "df/GameManager.h"
#include "df/Random.h"
#include "df/Sound.h"

namespace cattest {
namespace {

// Checks which sound a cat picks by replaying the game's random generator: seed it, let pickSound
// draw, seed it again with the same number, then let expectedLabel take its draws from the same
// point. KINDS and ruleFor supply the rule for each kind, and labelOf turns the cat's answer into
// text that can be compared. The generator is shared by the whole game, so any extra draw between
// seeding and picking would shift the results. The last test instead starts a world with some
// sound files removed and watches what is played.
df::Random& gameRandom() { return df::GameManager::getInstance().getRandom(); }

using CharacterSoundTest = CatWorldTest;

// How the label of each kind is made: its name, and which of the three draws picks the
// variant (0 for none) with how many variants there are.
struct KindRule {
  int action;
  const char* kind;
  // Counts from 1, so the matching entry in the draws array is draw - 1.
  int draw;
  int variants;
};

const KindRule KINDS[] = {
    {SOUND_JUMP, "jump", 2, 3},     {SOUND_STOMP, "stomp", 0, 1},
    {SOUND_DASH, "dash", 3, 2},     {SOUND_DEATH, "death", 0, 1},
    {SOUND_LASER, "laser", 0, 1},   {SOUND_CHARGE, "charge", 0, 1},
    {SOUND_MEOW, "meow", 1, 11},
};

// An action absent from KINDS gets the first entry, the jump rule; the requests compared in these
// tests all use listed actions.
const KindRule& ruleFor(int action) {
  for (const KindRule& rule : KINDS) {
    if (rule.action == action) return rule;
  }
  return KINDS[0];
}

// The label a request should yield, taking its three draws from the game's generator.
std::string expectedLabel(int player, int action) {
  // A braced list is evaluated left to right, so draws[0] is the first number taken. All three are
  // taken even for a fixed label, which keeps the generator in step with pickSound over a run of
  // requests.
  const int draws[3] = {gameRandom().next(), gameRandom().next(), gameRandom().next()};
  const KindRule& rule = ruleFor(action);
  // A meow uses draw 1 with 11 variants, so a draw of 25 gives 25 % 11 + 1 = 4 and, for player 1,
  // "one_meow_4".
  const int variant = rule.draw == 0 ? 1 : draws[rule.draw - 1] % rule.variants + 1;
  return std::string(player == 1 ? "one" : "two") + "_" + rule.kind + "_" +
         std::to_string(variant);
}

// A null sound becomes "(none)", so a failed lookup shows up as a readable mismatch.
std::string labelOf(df::Sound* p_sound) { return p_sound == nullptr ? "(none)" : p_sound->getLabel(); }

TEST_F(CharacterSoundTest, EachKindBuildsItsLabelFromItsOwnDraw) {
  for (int player = 1; player <= 2; player++) {
    Character* p_cat = makeCat(player, df::Vector(40, 10));
    for (const KindRule& rule : KINDS) {
      for (unsigned seed = 1; seed <= 6; seed++) {
        SCOPED_TRACE(testing::Message() << rule.kind << " player " << player << " seed " << seed);
        gameRandom().seed(seed);
        const std::string got = labelOf(p_cat->pickSound(rule.action));
        // Rewinds the generator so the expected label is built from the same three numbers the cat
        // just used.
        gameRandom().seed(seed);
        EXPECT_EQ(got, expectedLabel(player, rule.action));
      }
    }
  }
}

TEST_F(CharacterSoundTest, EveryRequestTakesThreeDrawsSoEarlierRequestsShapeLaterOnes) {
  Character* p_one = makeCat(1, df::Vector(30, 10));
  Character* p_two = makeCat(2, df::Vector(50, 10));
  struct Request {
    Character* p_cat;
    int action;
  };
  const std::vector<Request> requests = {
      {p_one, SOUND_STOMP}, {p_one, SOUND_MEOW},   {p_two, SOUND_MEOW}, {p_two, SOUND_JUMP},
      {p_one, SOUND_DASH},  {p_two, SOUND_LASER},  {p_one, SOUND_MEOW}, {p_two, SOUND_DASH},
      {p_one, SOUND_JUMP},  {p_two, SOUND_CHARGE}, {p_one, SOUND_MEOW}, {p_two, SOUND_MEOW},
  };
  // Seeded once for all twelve requests, so the 36 draws form one sequence. If the opening stomp
  // drew fewer than three, the meow after it would start from the wrong number.
  gameRandom().seed(2024);
  std::vector<std::string> got;
  for (const Request& r : requests) got.push_back(labelOf(r.p_cat->pickSound(r.action)));
  gameRandom().seed(2024);
  std::vector<std::string> want;
  for (const Request& r : requests) want.push_back(expectedLabel(r.p_cat->player, r.action));
  EXPECT_EQ(got, want);

  // The same seed gives the same sounds again.
  gameRandom().seed(2024);
  std::vector<std::string> again;
  for (const Request& r : requests) again.push_back(labelOf(r.p_cat->pickSound(r.action)));
  EXPECT_EQ(again, got);
}

TEST_F(CharacterSoundTest, MeowsRunFromOneToEleven) {
  Character* p_cat = makeCat(2, df::Vector(40, 10));
  gameRandom().seed(11);
  std::set<std::string> heard;
  for (int i = 0; i < 400; i++) heard.insert(labelOf(p_cat->pickSound(SOUND_MEOW)));
  std::set<std::string> all;
  for (int n = 1; n <= 11; n++) all.insert("two_meow_" + std::to_string(n));
  // Equality works both ways: no meow falls outside 1 to 11, and each of the eleven turns up
  // within the 400 picks.
  EXPECT_EQ(heard, all);
}

TEST_F(CharacterSoundTest, NoPlayerDrawsNothingAndFindsNothing) {
  Character* p_cat = makeCat(1, df::Vector(40, 10));
  const int players[] = {0, 3, -1};
  for (int player : players) {
    SCOPED_TRACE(player);
    p_cat->player = player;
    gameRandom().seed(5);
    EXPECT_EQ(p_cat->pickSound(SOUND_MEOW), nullptr);
    const int next = gameRandom().next();
    gameRandom().seed(5);
    EXPECT_EQ(next, gameRandom().next());  // the generator was not touched
  }
}

TEST_F(CharacterSoundTest, UnknownKindDrawsThreeAndFindsNothing) {
  Character* p_cat = makeCat(1, df::Vector(40, 10));
  gameRandom().seed(8);
  EXPECT_EQ(p_cat->pickSound(7), nullptr);
  const int next = gameRandom().next();
  // Three numbers are thrown away after reseeding, so the one compared is the fourth, which
  // matches only if the unknown kind also used up three.
  gameRandom().seed(8);
  gameRandom().next();
  gameRandom().next();
  gameRandom().next();
  EXPECT_EQ(next, gameRandom().next());
}

TEST(CharacterMissingSound, MissingSoundsPlayNothingAndChangeNothingElse) {
  testsupport::GameWorldOptions options;
  // The files to leave out are passed to the world's constructor, so this test builds its own
  // world.
  options.remove = {"sounds/jump_1.ogg", "sounds/jump_2.ogg", "sounds/jump_3.ogg",
                    "sounds/hit_1.ogg", "sounds/death_1.ogg"};
  testsupport::GameWorld world(options);
  ASSERT_TRUE(world.started());
  Character* p_cat = makeCat(1, df::Vector(40, 10));
  p_cat->state = STANDING;
  p_cat->airborne = false;
  p_cat->can_jump = true;
  // Clears what was recorded so far, so the counts below start at the jump.
  world.clearAudio();

  p_cat->jump();
  EXPECT_EQ(p_cat->state, JUMPING);
  std::vector<std::string> sounds = soundsPlayed(world);
  ASSERT_EQ(sounds.size(), 1u);  // the meow only
  // rfind with position 0 can match only at the start, which makes this a prefix test; the variant
  // number is left open because no seed is set.
  EXPECT_EQ(sounds[0].rfind("one_meow_", 0), 0u) << sounds[0];

  p_cat->hitByLaser();
  EXPECT_EQ(p_cat->power, DISABLED);
  // The count runs on from the jump, so still 1 means the hit added no sound while the cat was
  // disabled all the same.
  EXPECT_EQ(soundsPlayed(world).size(), 1u);

  df::WorldManager::getInstance().markForDelete(p_cat);
  world.step();
  EXPECT_EQ(world.objectsOfType("DeathEffect").size(), 1u);
  EXPECT_EQ(soundsPlayed(world).size(), 1u);
}

}  // namespace
}  // namespace cattest
