// The one list of each saved class's fields against the checksum: every field a match's objects
// and the engine's managers list changes the checksum when it changes, and every class a match
// creates can be saved.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameWorld.h"
#include "ScriptKeys.h"
#include "character/DeathEffect.h"
#include "character/Laser.h"
#include "character/Respawn.h"
#include "arena/Terrain.h"
#include "character/Character.h"
#include "df/FieldSink.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/Random.h"
#include "df/ResourceManager.h"
#include "df/SavedState.h"
#include "df/ViewObject.h"
#include "df/WorldManager.h"
#include "flow/DemoBanner.h"
#include "flow/GameOver.h"
#include "flow/GameStart.h"
#include "flow/MatchClearer.h"
#include "flow/PauseBox.h"
#include "flow/Points.h"
#include "flow/SavedTypes.h"

namespace {

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

// The names a list hands out, hidden ones too.
class NameSink : public df::FieldSink {
 public:
  // A set, so a name handed out more than once counts once. The values are dropped, as only the
  // names matter to the comparisons below.
  std::set<std::string> names;
  void number(const char* name, long long) override { names.insert(name); }
  void flag(const char* name, bool) override { names.insert(name); }
  void real(const char* name, float) override { names.insert(name); }
  void text(const char* name, std::string_view) override { names.insert(name); }
  void none(const char* name) override { names.insert(name); }
  void reals(const char* name, const float*, int) override { names.insert(name); }
};

// Takes the object's full saved list and removes each name that the list reached through
// df::Object also hands out. What is left is what its own class and the classes between add. The
// subtraction is by name alone, so a name in both lists is left out.
std::set<std::string> ownFieldNames(const df::Object& object) {
  NameSink all;
  NameSink engine;
  df::SavedState::fields(object, all);
  object.fields(engine);
  std::set<std::string> own;
  for (const std::string& name : all.names) {
    if (engine.names.count(name) == 0) own.insert(name);
  }
  return own;
}

// A change to one object, and the fields of its list that it changes.
struct Change {
  // Must hold at least one name, since expectEveryChangeCounts reads front() for its trace. It
  // holds several when one step moves several entries, as with "owner_id" and "owner" of a Laser.
  std::vector<std::string> fields;
  // Takes the base type so that changes written for different classes can stand in one vector.
  std::function<void(df::Object&)> apply;
};

// T must be written out at the call: a lambda is not itself a std::function, so the compiler can't
// deduce T from it.
template <class T>
Change change(std::vector<std::string> fields, std::function<void(T&)> apply) {
  // The cast is to a reference, so an object that is not a T throws std::bad_cast instead of being
  // skipped. A derived object passes, which lets the ViewObject changes run on Points or GameOver.
  return Change{std::move(fields), [apply](df::Object& o) { apply(dynamic_cast<T&>(o)); }};
}

// Each change applied in turn must change the world's checksum, and together they must name
// every field the object's list holds (but the ones listed in `unchangeable`).
void expectEveryChangeCounts(df::Object& object, const std::set<std::string>& names,
                             const std::vector<Change>& changes, const std::set<std::string>& unchangeable = {}) {
  // Names that can't be changed start out as covered, so the final comparison of sets doesn't miss
  // them.
  std::set<std::string> changed = unchangeable;
  // Nothing is undone between steps: each change works on what the earlier ones left, so the order
  // of the vector can matter.
  for (const Change& c : changes) {
    SCOPED_TRACE("changing " + c.fields.front());
    // Taken anew for each change, so a step is measured against the state just before it and can't
    // pass on the strength of an earlier one.
    const std::uint64_t before = df::SavedState::checksumOfWorld();
    c.apply(object);
    // An EXPECT lets the loop go on, so one run reports each field that fails to count.
    EXPECT_NE(df::SavedState::checksumOfWorld(), before);
    changed.insert(c.fields.begin(), c.fields.end());
  }
  // Equality works in both directions. A field added to a class's list fails here until a change
  // naming it is added, and so does a change whose field has left the list.
  EXPECT_EQ(changed, names) << "a field of the list has no change in this test, or the reverse";
}

// Each step derives the new value from the current one, so it makes a difference whatever the
// object started with. A location of 8, for example, becomes (8 + 1) % 9 = 0.
std::vector<Change> viewChanges() {
  using df::ViewObject;
  return {
      change<ViewObject>({"value"}, [](ViewObject& v) { v.setValue(v.getValue() + 1); }),
      change<ViewObject>({"label"}, [](ViewObject& v) { v.setViewString(v.getViewString() + "x"); }),
      change<ViewObject>({"color"}, [](ViewObject& v) {
        // RED becomes BLUE and any other color becomes RED, so the result differs from the start
        // in both cases.
        v.setColor(v.getColor() == df::RED ? df::BLUE : df::RED);
      }),
      change<ViewObject>({"location"}, [](ViewObject& v) { v.setLocation((v.getLocation() + 1) % 9); }),
      change<ViewObject>({"draw_value"}, [](ViewObject& v) { v.setDrawValue(!v.getDrawValue()); }),
      change<ViewObject>({"border"}, [](ViewObject& v) { v.setBorder(!v.getBorder()); }),
  };
}

// Reads the list from a plain ViewObject that is gone again when the function returns, before a
// caller takes a checksum.
std::set<std::string> viewNames() {
  df::ViewObject view;
  NameSink names;
  view.fields(names);
  return names.names;
}

class SavedFieldsTest : public ::testing::Test {
 protected:
  // The world member is already constructed when this runs, so the types are declared after that
  // and before the test body saves anything. A failed ASSERT here makes gtest skip the body.
  void SetUp() override {
    declareSavedTypes();
    ASSERT_TRUE(world.started());
  }
  // gtest builds a new fixture for each test, so each starts with its own world, and the lasting
  // changes of one test need no undoing.
  GameWorld world{GameWorldOptions::title()};
};

TEST_F(SavedFieldsTest, EveryEngineFieldOfAnObjectCountsInTheChecksum) {
  Terrain* p_block = new Terrain();
  // The "sprite" step below sets the sprite to null, which would change nothing if it were null
  // already.
  ASSERT_NE(p_block->getSprite(), nullptr);
  NameSink names;
  // The qualified call picks the list of df::Object itself, so Terrain's own "kind" stays out of
  // the expected names.
  p_block->df::Object::fields(names);
  using df::Object;
  // All steps run on the one block in this order. The sprite is removed only after the frame and
  // slowdown steps, and the mark for deletion comes last.
  const std::vector<Change> changes = {
      change<Object>({"type"}, [](Object& o) { o.setType(o.getType() + "x"); }),
      change<Object>({"x"}, [](Object& o) { o.setPosition(o.getPosition() + df::Vector(1, 0)); }),
      change<Object>({"y"}, [](Object& o) { o.setPosition(o.getPosition() + df::Vector(0, 1)); }),
      change<Object>({"vx"}, [](Object& o) { o.setVelocity(o.getVelocity() + df::Vector(0.5f, 0)); }),
      change<Object>({"vy"}, [](Object& o) { o.setVelocity(o.getVelocity() + df::Vector(0, 0.5f)); }),
      change<Object>({"active"}, [](Object& o) { o.setActive(!o.isActive()); }),
      change<Object>({"solid"}, [](Object& o) {
        // SOFT becomes SPECTRAL, and any other solidness becomes SOFT, so the value differs either
        // way.
        o.setSolidness(o.getSolidness() == df::SOFT ? df::SPECTRAL : df::SOFT);
      }),
      change<Object>({"altitude"}, [](Object& o) { o.setAltitude((o.getAltitude() + 1) % (df::MAX_ALTITUDE + 1)); }),
      change<Object>({"frame_index"}, [](Object& o) { o.setSpriteIndex(o.getSpriteIndex() + 1); }),
      change<Object>({"slowdown"}, [](Object& o) { o.setSpriteSlowdown(o.getSpriteSlowdown() + 1); }),
      change<Object>({"slowdown_count"}, [](Object& o) { o.setSpriteSlowdownCount(o.getSpriteSlowdownCount() + 1); }),
      change<Object>({"box"}, [](Object& o) {
        // The change is made on a copy, so it reaches the object only through setBox.
        df::Box box = o.getBox();
        box.setHorizontal(box.getHorizontal() + 1);
        o.setBox(box);
      }),
      change<Object>({"centered"}, [](Object& o) { o.setCentered(!o.isCentered()); }),
      change<Object>({"transparency"}, [](Object& o) { o.setTransparency(o.getTransparency() == '#' ? '%' : '#'); }),
      change<Object>({"sprite"}, [](Object& o) { o.setSprite(nullptr); }),
      change<Object>({"marked"}, [](Object& o) { df::WorldManager::getInstance().markForDelete(&o); }),
  };
  // An id is given once and never changes.
  expectEveryChangeCounts(*p_block, names.names, changes, {"id"});
  // Its interests are the managers' tables, which count too.
  const std::uint64_t before = df::SavedState::checksumOfWorld();
  // The result is checked so that a refused registration shows up as such, and not only as an
  // unchanged checksum.
  EXPECT_EQ(p_block->registerInterest("test::event"), 0);
  EXPECT_NE(df::SavedState::checksumOfWorld(), before);
}

TEST_F(SavedFieldsTest, EveryFieldOfTheGameClassesCountsInTheChecksum) {
  // Constructing an object is enough to make it part of the world's checksum: the checks below
  // expect its fields to count with no further call.
  auto* p_cat = new Character();
  // The players must be 1 or 2 for the 3 - player step to swap them: 3 - 1 = 2 and 3 - 2 = 1.
  p_cat->setPlayer(1);
  auto* p_other = new Character();
  p_other->setPlayer(2);

  // Counters go up by one and flags flip. The 1 - v steps swap 0 and 1, and 0.25f is exact in
  // binary, so adding it to a speed of ordinary size isn't lost to rounding.
  const std::vector<Change> cat = {
      change<Character>({"jump_duration"}, [](Character& c) { c.jump_duration += 1; }),
      change<Character>({"jump_countdown"}, [](Character& c) { c.jump_countdown += 1; }),
      change<Character>({"charge_duration"}, [](Character& c) { c.charge_duration += 1; }),
      change<Character>({"charge_countdown"}, [](Character& c) { c.charge_countdown += 1; }),
      change<Character>({"dash_duration"}, [](Character& c) { c.dash_duration += 1; }),
      change<Character>({"dash_countdown"}, [](Character& c) { c.dash_countdown += 1; }),
      change<Character>({"disabled_duration"}, [](Character& c) { c.disabled_duration += 1; }),
      change<Character>({"disabled_countdown"}, [](Character& c) { c.disabled_countdown += 1; }),
      change<Character>({"airborne"}, [](Character& c) { c.airborne = !c.airborne; }),
      change<Character>({"can_jump"}, [](Character& c) { c.can_jump = !c.can_jump; }),
      change<Character>({"fall_speed"}, [](Character& c) { c.fall_speed += 0.25f; }),
      change<Character>({"stomp_speed"}, [](Character& c) { c.stomp_speed += 0.25f; }),
      change<Character>({"jump_speed"}, [](Character& c) { c.jump_speed += 0.25f; }),
      change<Character>({"base_run_speed"}, [](Character& c) { c.base_run_speed += 0.25f; }),
      change<Character>({"run_speed"}, [](Character& c) { c.run_speed += 0.25f; }),
      change<Character>({"charge_run_speed"}, [](Character& c) { c.charge_run_speed += 0.25f; }),
      change<Character>({"dash_speed"}, [](Character& c) { c.dash_speed += 0.25f; }),
      change<Character>({"leaves_death_effect"}, [](Character& c) { c.leaves_death_effect = !c.leaves_death_effect; }),
      change<Character>({"state"}, [](Character& c) { c.state += 1; }),
      change<Character>({"facing"}, [](Character& c) { c.facing = 1 - c.facing; }),
      change<Character>({"saved_state"}, [](Character& c) { c.saved_state += 1; }),
      change<Character>({"power"}, [](Character& c) { c.power += 1; }),
      change<Character>({"wall_side"}, [](Character& c) { c.wall_side = 1 - c.wall_side; }),
      change<Character>({"running"}, [](Character& c) { c.running = 1 - c.running; }),
      change<Character>({"player"}, [](Character& c) { c.player = 3 - c.player; }),
  };
  {
    SCOPED_TRACE("Character");
    // The names are collected before the call starts, so they describe the object as built and not
    // as the changes leave it.
    expectEveryChangeCounts(*p_cat, ownFieldNames(*p_cat), cat);
  }

  // The owner is the second character, because by now each listed field of the first has been
  // altered.
  auto* p_laser = new Laser(p_other, p_other->getPosition(), df::Vector(1, 0));
  // The order of the last two steps matters: the id is moved while the owner pointer is still set,
  // and only then is the pointer cleared.
  const std::vector<Change> laser = {
      change<Laser>({"x_offset"}, [](Laser& l) { l.x_offset += 1; }),
      change<Laser>({"y_offset"}, [](Laser& l) { l.y_offset += 1; }),
      change<Laser>({"time_to_live"}, [](Laser& l) { l.time_to_live += 1; }),
      // The owner pointer kept, its id another: the owner is no longer found.
      change<Laser>({"owner_id", "owner"}, [](Laser& l) { l.owner_id += 1000; }),
      change<Laser>({"had_owner"}, [](Laser& l) { l.owner = nullptr; }),
  };
  {
    SCOPED_TRACE("Laser");
    expectEveryChangeCounts(*p_laser, ownFieldNames(*p_laser), laser);
  }

  auto* p_effect = new DeathEffect(1);
  auto* p_respawn = new Respawn(2);
  for (df::Object* p_o : std::vector<df::Object*>{p_effect, p_respawn}) {
    SCOPED_TRACE(p_o->getType());
    // The two classes have members of the same names but are separate types, so the address of the
    // right one is picked here. The pointers stay good because no world step runs in between.
    auto* p_ttl = p_o == p_effect ? &p_effect->time_to_live : &p_respawn->time_to_live;
    auto* p_player = p_o == p_effect ? &p_effect->player : &p_respawn->player;
    // These changes write through the captured pointers and ignore the object passed in, so they
    // need no cast.
    expectEveryChangeCounts(*p_o, ownFieldNames(*p_o),
                            {Change{{"time_to_live"}, [p_ttl](df::Object&) { *p_ttl += 1; }},
                             Change{{"player"}, [p_player](df::Object&) { *p_player = 3 - *p_player; }}});
  }

  auto* p_wall = new Terrain("wall");
  {
    SCOPED_TRACE("Terrain");
    // Terrain adds a single name to the engine's list, and 1 - kind swaps 0 and 1.
    expectEveryChangeCounts(*p_wall, ownFieldNames(*p_wall),
                            {change<Terrain>({"kind"}, [](Terrain& t) { t.kind = 1 - t.kind; })});
  }
}

TEST_F(SavedFieldsTest, EveryFieldOfTheDisplaysCountsInTheChecksum) {
  std::set<std::string> view = viewNames();
  auto* p_points = new Points(1);
  p_points->setPlayer(1);
  // The own list of a display includes the view fields, so their changes come first and those of
  // the class itself are added after them.
  std::vector<Change> points = viewChanges();
  points.push_back(change<Points>({"player"}, [](Points& p) { p.player = 3 - p.player; }));
  points.push_back(change<Points>({"winning_score"}, [](Points& p) { p.winning_score += 1; }));
  {
    SCOPED_TRACE("Points");
    expectEveryChangeCounts(*p_points, ownFieldNames(*p_points), points);
  }

  auto* p_banner = new DemoBanner();
  auto* p_plain = new df::ViewObject();
  for (df::Object* p_o : std::vector<df::Object*>{p_banner, p_plain}) {
    SCOPED_TRACE(p_o->getType());
    // These two add nothing to the view's list. A field given to DemoBanner would fail here first,
    // and then needs a change of its own.
    EXPECT_EQ(ownFieldNames(*p_o), view);
    expectEveryChangeCounts(*p_o, view, viewChanges());
  }

  // The title screen is the one the world already holds, not a new one. The cast gives null if
  // there is no such object or it has another type, and the ASSERT then ends the test.
  auto* p_title = dynamic_cast<GameStart*>(world.only("GameStart"));
  ASSERT_NE(p_title, nullptr);
  std::vector<Change> title = viewChanges();
  // HARD becomes EASY and any other level becomes HARD, so the result is always a different level.
  const auto flip_level = [](CpuLevel level) { return level == CpuLevel::HARD ? CpuLevel::EASY : CpuLevel::HARD; };
  // Clearing a pointer counts only if it was set, so both musics must be loaded on the title when
  // this runs.
  title.push_back(change<GameStart>({"title_music"}, [](GameStart& g) { g.title_music = nullptr; }));
  title.push_back(change<GameStart>({"bgm_music"}, [](GameStart& g) { g.bgm_music = nullptr; }));
  // The four names repeat for each seat. The set of names can't tell the seats apart, but each of
  // the twelve changes must move the checksum by itself, so a list that left out one seat would
  // fail.
  for (int seat = 0; seat < 3; ++seat) {
    // The seat is captured by value because the change runs after this loop has ended.
    title.push_back(change<GameStart>({"seat_computer"}, [seat](GameStart& g) {
      g.seats[seat].computer = !g.seats[seat].computer;
    }));
    title.push_back(change<GameStart>({"seat_level"}, [seat, flip_level](GameStart& g) {
      g.seats[seat].level = flip_level(g.seats[seat].level);
    }));
    title.push_back(change<GameStart>({"playing_computer"}, [seat](GameStart& g) {
      g.playing[seat].computer = !g.playing[seat].computer;
    }));
    title.push_back(change<GameStart>({"playing_level"}, [seat, flip_level](GameStart& g) {
      g.playing[seat].level = flip_level(g.playing[seat].level);
    }));
  }
  title.push_back(change<GameStart>({"cpu_level"}, [flip_level](GameStart& g) { g.cpu_level = flip_level(g.cpu_level); }));
  title.push_back(change<GameStart>({"demo_enabled"}, [](GameStart& g) { g.demo_enabled = !g.demo_enabled; }));
  title.push_back(change<GameStart>({"demo_running"}, [](GameStart& g) { g.demo_running = !g.demo_running; }));
  {
    SCOPED_TRACE("GameStart");
    expectEveryChangeCounts(*p_title, ownFieldNames(*p_title), title);
  }

  auto* p_over = new GameOver(1);
  std::vector<Change> over = viewChanges();
  over.push_back(change<GameOver>({"time_to_live"}, [](GameOver& g) { g.time_to_live += 1; }));
  // The game-over screen is built with 1, and 3 - winner swaps 1 and 2.
  over.push_back(change<GameOver>({"winner"}, [](GameOver& g) { g.winner = 3 - g.winner; }));
  {
    SCOPED_TRACE("GameOver");
    expectEveryChangeCounts(*p_over, ownFieldNames(*p_over), over);
  }
}

// Changes one field of a manager's list by its name: a number up by one, a flag or a key turned
// over, the random generator one draw further, a music's status another.
struct ChangeNamed {
  // An empty target matches no listed name, which turns a pass over the lists into one that only
  // gathers names.
  std::string target;
  std::size_t key = 0;  // which key of a key table
  // Not owned, and it must be set: each call writes to it, whether or not the name matches the
  // target.
  std::set<std::string>* p_names;
  // operator() compiles a bump for each field type in the lists, matching name or not. A field of
  // a new type therefore needs an overload here before this test builds.
  void bump(std::atomic<long>& v) { v.store(v.load() + 1); }
  void bump(bool& v) { v = !v; }
  void bump(int& v) { v += 1; }
  void bump(df::Random& v) { v.next(); }
  // PLAYING becomes PAUSED and any other status becomes PLAYING, so the status changes whatever it
  // was.
  void bump(df::MusicStatus& v) { v = v == df::MUSIC_PLAYING ? df::MUSIC_PAUSED : df::MUSIC_PLAYING; }
  template <std::size_t N>
  void bump(std::array<bool, N>& keys) {
    // The remainder keeps the index inside the table even if the table is shorter than the key
    // asked for.
    keys[key % N] = !keys[key % N];
  }
  template <class T>
  void operator()(const char* name, T& field) {
    // Recorded before the comparison, so a pass gathers the full set of names whatever its target.
    p_names->insert(name);
    // Each field handed out under the target's name is changed, not just the first.
    if (target == name) bump(field);
  }
};

TEST_F(SavedFieldsTest, EveryFieldOfTheManagersCountsInTheChecksum) {
  std::set<std::string> names;
  // Takes the visitor by reference, so the same one goes through all four lists and gathers their
  // names in one set.
  const auto each_list = [](ChangeNamed& f) {
    df::GameManager::getInstance().savedFields(f);
    df::Object::savedFields(f);
    df::InputManager::getInstance().savedFields(f);
    df::ResourceManager::getInstance().savedFields(f);
  };
  ChangeNamed list_names{"", 0, &names};
  each_list(list_names);
  // Written out by hand so that a field dropped from a manager's list fails here. The loop below
  // walks the names found and couldn't notice one that is gone.
  const std::set<std::string> expected = {"step_count", "game_over", "random", "paused", "next_id",
                                          "keys_down",  "keys_told", "keys_taken", "status"};
  EXPECT_EQ(names, expected);
  // The status belongs to a music, so at least one must be loaded for its change to have something
  // to act on.
  ASSERT_NE(df::ResourceManager::getInstance().getMusic("bgm music"), nullptr);
  for (const std::string& name : names) {
    // The first key and the last: a key table is folded into the checksum in words.
    for (std::size_t key : {std::size_t{0}, std::size_t{df::Keyboard::KEY_COUNT - 1}}) {
      // Fields that are not key tables ignore the key and are just changed twice. A flag such as
      // "paused" flips and then flips back, and each flip is measured against its own starting
      // checksum.
      SCOPED_TRACE(name + " key " + std::to_string(key));
      // A throwaway set, as the visitor needs somewhere to write and the outer loop is walking
      // names.
      std::set<std::string> seen;
      ChangeNamed one{name, key, &seen};
      const std::uint64_t before = df::SavedState::checksumOfWorld();
      each_list(one);
      EXPECT_NE(df::SavedState::checksumOfWorld(), before);
    }
  }
}

TEST_F(SavedFieldsTest, TheOrderOfDeletionsAndOfDeliveriesCountsInTheChecksum) {
  // Ids are kept instead of pointers because the state is loaded again before each run, and the
  // objects are then looked up afresh.
  const int one = (new Terrain())->getId();
  const int two = (new Terrain())->getId();
  df::WorldManager& world_manager = df::WorldManager::getInstance();
  // Saved with both blocks present, neither queued nor registered, so each run can start from the
  // same point.
  df::SavedState unmarked;
  ASSERT_EQ(unmarked.save(), 0);
  const std::uint64_t none = df::SavedState::checksumOfWorld();

  // The same objects queued for deletion, or registered for an event, in the other order.
  const auto checksum_after = [&](int first, int second, bool mark) {
    // Puts the world back first, so the marks or registrations of the previous run don't add to
    // this one.
    EXPECT_EQ(unmarked.load(), 0);
    for (int id : {first, second}) {
      df::Object* p_o = world_manager.objectWithId(id);
      if (mark) {
        world_manager.markForDelete(p_o);
      } else {
        p_o->registerInterest("test::event");
      }
    }
    return df::SavedState::checksumOfWorld();
  };
  for (bool mark : {true, false}) {
    SCOPED_TRACE(mark ? "deletions" : "deliveries");
    const std::uint64_t one_two = checksum_after(one, two, mark);
    const std::uint64_t two_one = checksum_after(two, one, mark);
    // The first two checks show that queueing or registering counts at all, and the third that its
    // order does.
    EXPECT_NE(one_two, none);
    EXPECT_NE(two_one, none);
    EXPECT_NE(one_two, two_one);
    // Repeating the first order must give the first checksum again. This shows that the difference
    // above comes from the order and not from loading the state once more.
    EXPECT_EQ(checksum_after(one, two, mark), one_two);
  }
}

// The whole game as a match plays it: a match to its game-over screen, one paused and ended from
// the pause, one with a laser, the demo. Every object of every frame is of a class that can be saved.
TEST_F(SavedFieldsTest, EveryClassAMatchCreatesIsDeclared) {
  // Fetched once and used again at frame 800, so this same title object has to outlive the matches
  // played before then.
  auto* p_title = dynamic_cast<GameStart*>(world.only("GameStart"));
  ASSERT_NE(p_title, nullptr);
  nettest::ScriptKeys keys = nettest::ScriptKeys::fromFile(TEN_STOMPS);
  const std::vector<std::pair<long, df::Keyboard::Key>> taps = {
      {600, df::Keyboard::F1}, {640, df::Keyboard::ESCAPE}, {660, df::Keyboard::RETURN},
      {700, df::Keyboard::F1}, {720, df::Keyboard::F},      {760, df::Keyboard::ESCAPE},
      {770, df::Keyboard::RETURN}};
  for (const auto& tap : taps) {
    // Each tap is a press and a release one later: {600, F1} gives a press at 600 and a release at
    // 601. They are added to the keys already read from the file.
    keys.add(tap.first, tap.second, df::KEY_PRESSED);
    keys.add(tap.first + 1, tap.second, df::KEY_RELEASED);
  }
  df::InputManager::getInstance().setKeySource(&keys);

  std::set<std::string> seen;
  df::SavedState state;
  for (int frame = 1; frame <= 1000; ++frame) {
    // The demo starts after a long idle on the title (the computer's key source sees to that).
    if (frame == 800) p_title->startDemo();
    world.step(1);
    for (const df::Object* p_o : world.objects()) {
      // typeid of the dereferenced pointer gives the object's actual class. The text of name()
      // depends on the compiler, so the check at the end compares it with name() again and not
      // with a literal.
      seen.insert(typeid(*p_o).name());
      // An undeclared class is reported and the loop goes on to the other objects, while a save
      // that fails ends the test at that frame.
      if (!df::SavedState::isDeclared(*p_o)) ADD_FAILURE() << "frame " << frame << ": " << typeid(*p_o).name();
    }
    ASSERT_EQ(state.save(), 0) << "frame " << frame;
  }
  // The input manager was given the address of a local, so it must let go of it before the test
  // returns.
  df::InputManager::getInstance().setKeySource(nullptr);
  // The run reached every class the game has (else the test would prove less than it says);
  // a MatchClearer lives only within the world update of the frame that makes it.
  for (const std::type_info* p_type :
       {&typeid(Character), &typeid(Laser), &typeid(DeathEffect), &typeid(Respawn), &typeid(Terrain),
        &typeid(Points), &typeid(GameStart), &typeid(GameOver), &typeid(PauseBox), &typeid(DemoBanner)}) {
    EXPECT_EQ(seen.count(p_type->name()), 1u) << p_type->name() << " never appeared";
  }
}

}  // namespace
