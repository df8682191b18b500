// Tests of trace lines on a real headless world: the engine fields of every object, the own
// fields of each game class, the order by id, the laser's owner, and the frame's audio.
#include "trace/TraceWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "JsonReader.h"
#include "character/DeathEffect.h"
#include "character/Laser.h"
#include "character/Respawn.h"
#include "arena/Terrain.h"
#include "character/Character.h"
#include "df/Color.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "flow/GameOver.h"
#include "flow/Points.h"

namespace {

using simtest::JsonValue;

// The order is part of the contract: expectEngineFields compares name i with member i of the
// parsed object. A field added to the trace has to be added here at the same place, not just at
// the end.
const char* const COMMON_FIELDS[] = {"id",       "type",        "x",        "y",      "vx",
                                     "vy",       "active",      "solid",    "altitude", "sprite",
                                     "frame_index", "slowdown", "box",      "marked"};
// Taken from the array, 14 at present, so a name added above also moves the border at which
// ownFields starts to read.
const size_t COMMON_COUNT = sizeof COMMON_FIELDS / sizeof COMMON_FIELDS[0];

// Formats the world as it stands at the call, through the static frameLine, which has no earlier
// line to lean on. The parsed value is a snapshot: a later step or setter does not show in it, so
// tests take the line after their last change.
JsonValue lineOf(const testsupport::GameWorld& game, const std::vector<df::AudioAction>& actions = {}) {
  std::vector<const df::Object*> objects;
  for (df::Object* p_o : game.objects()) objects.push_back(p_o);
  return simtest::parseJson(sim::TraceWriter::frameLine(game.frame(), objects, actions));
}

// The result is a reference into the given line, so the caller must keep that line in a variable;
// passing the result of lineOf directly would leave the reference dangling. An absent id throws,
// which fails the test at once, since there is no object to refer to.
const JsonValue& objectWithId(const JsonValue& line, int id) {
  for (const JsonValue& object : line["objects"].items) {
    if (object["id"].asInt() == id) return object;
  }
  throw std::out_of_range("no object with id " + std::to_string(id));
}

// The names after the common ones, in order.
std::vector<std::string> ownFields(const JsonValue& object) {
  std::vector<std::string> names;
  // Skips by count and not by name. An object of 16 members gives the names at 14 and 15; one of
  // 14 or fewer gives an empty list.
  for (size_t i = COMMON_COUNT; i < object.members.size(); ++i) names.push_back(object.members[i].first);
  return names;
}

// Compares the parsed object with the live one, so the object must still exist and be unchanged
// since the line was taken. Names are checked by position first, then values by name, because a
// lookup by name would not notice two fields that had swapped places.
void expectEngineFields(const JsonValue& json, const df::Object& object) {
  for (size_t i = 0; i < COMMON_COUNT; ++i) {
    // Stops before members[i] is read past the end. A failed ASSERT leaves this helper alone; the
    // calling test goes on after it.
    ASSERT_LT(i, json.members.size());
    EXPECT_EQ(json.members[i].first, COMMON_FIELDS[i]);
  }
  EXPECT_EQ(json["id"].asInt(), object.getId());
  EXPECT_EQ(json["type"].asString(), object.getType());
  // These float comparisons are exact, with no tolerance: the digits in the line must read back as
  // the very same float. A NaN would fail here, as it equals nothing, which is why the test of
  // non-finite numbers does not use this helper.
  EXPECT_EQ(json["x"].asFloat(), object.getPosition().getX());
  EXPECT_EQ(json["y"].asFloat(), object.getPosition().getY());
  EXPECT_EQ(json["vx"].asFloat(), object.getVelocity().getX());
  EXPECT_EQ(json["vy"].asFloat(), object.getVelocity().getY());
  EXPECT_EQ(json["active"].asBool(), object.isActive());
  EXPECT_EQ(json["solid"].asString(), df::solidnessName(object.getSolidness()));
  EXPECT_EQ(json["altitude"].asInt(), object.getAltitude());
  // Without a sprite there is no label to ask for, and the line must say null, which a reader can
  // tell from an empty label.
  if (object.getSprite() == nullptr) {
    EXPECT_TRUE(json["sprite"].isNull());
  } else {
    EXPECT_EQ(json["sprite"].asString(), object.getSprite()->getLabel());
  }
  EXPECT_EQ(json["frame_index"].asInt(), object.getSpriteIndex());
  EXPECT_EQ(json["slowdown"].asInt(), object.getSpriteSlowdown());
  // The box is a flat list of four numbers: corner x, corner y, horizontal, vertical. Its size is
  // asserted before the elements are indexed.
  df::Box box = object.getBox();
  ASSERT_EQ(json["box"].size(), 4u);
  EXPECT_EQ(json["box"][0].asFloat(), box.getCorner().getX());
  EXPECT_EQ(json["box"][1].asFloat(), box.getCorner().getY());
  EXPECT_EQ(json["box"][2].asFloat(), box.getHorizontal());
  EXPECT_EQ(json["box"][3].asFloat(), box.getVertical());
  // The mark is asked of the world manager, not of the object, so it is compared as it stands at
  // the moment of this check.
  EXPECT_EQ(json["marked"].asBool(), df::WorldManager::getInstance().isMarked(&object));
}

TEST(TraceWriter, TitleScreenHasTheEngineFieldsOnly) {
  testsupport::GameWorldOptions options;
  options.populate = true;
  testsupport::GameWorld game(options);
  ASSERT_TRUE(game.started());
  game.step(3);
  JsonValue line = lineOf(game);
  // Checked by position, since finding the field by name would not show that it opens the line.
  EXPECT_EQ(line.members[0].first, "frame");
  EXPECT_EQ(line["frame"].asInt(), 3);
  ASSERT_EQ(line["objects"].size(), 1u);
  const JsonValue& title = line["objects"][0];
  expectEngineFields(title, *game.only("GameStart"));
  EXPECT_EQ(title["solid"].asString(), "SPECTRAL");
  // The title object has no fields of its own, so its size is exactly the common count; one extra
  // field would fail here.
  EXPECT_EQ(title.size(), COMMON_COUNT);
}

TEST(TraceWriter, CharacterWritesEveryFieldOfItsDataModel) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  auto* cat = new Character();
  cat->player = 2;
  cat->setPosition(df::Vector(50, 5));
  cat->faceLeft();
  cat->wall_side = 1;
  cat->saved_state = JUMPING;
  // 0.2 has no exact binary form, so this value shows whether the line carries enough digits to
  // give the same float back.
  cat->run_speed = 0.2f;
  game.step(1);
  JsonValue line = lineOf(game);
  const JsonValue& json = objectWithId(line, cat->getId());
  expectEngineFields(json, *cat);
  // Vector equality compares length and order as well as names, so a field that is missing, added
  // or moved fails. These 25 names follow the 14 common ones.
  const std::vector<std::string> expected = {
      "jump_duration",   "jump_countdown",   "charge_duration",   "charge_countdown",
      "dash_duration",   "dash_countdown",   "disabled_duration", "disabled_countdown",
      "airborne",        "can_jump",         "fall_speed",        "stomp_speed",
      "jump_speed",      "base_run_speed",   "run_speed",         "charge_run_speed",
      "dash_speed",      "leaves_death_effect", "state",          "facing",
      "saved_state",     "power",            "wall_side",         "running",
      "player"};
  EXPECT_EQ(ownFields(json), expected);
  EXPECT_EQ(json["jump_duration"].asInt(), cat->jump_duration);
  EXPECT_EQ(json["charge_countdown"].asInt(), cat->charge_countdown);
  EXPECT_EQ(json["disabled_countdown"].asInt(), cat->disabled_countdown);
  EXPECT_EQ(json["airborne"].asBool(), cat->airborne);
  EXPECT_EQ(json["can_jump"].asBool(), cat->can_jump);
  EXPECT_EQ(json["fall_speed"].asFloat(), cat->fall_speed);
  EXPECT_EQ(json["jump_speed"].asFloat(), cat->jump_speed);
  EXPECT_EQ(json["run_speed"].asFloat(), 0.2f);
  EXPECT_EQ(json["dash_speed"].asFloat(), cat->dash_speed);
  EXPECT_EQ(json["leaves_death_effect"].asBool(), cat->leaves_death_effect);
  EXPECT_EQ(json["state"].asInt(), cat->state);
  // faceLeft() above is what makes this 0. It is compared with a fixed number, so it also shows
  // that the step left the facing as it was set.
  EXPECT_EQ(json["facing"].asInt(), 0);
  EXPECT_EQ(json["saved_state"].asInt(), JUMPING);
  EXPECT_EQ(json["power"].asInt(), cat->power);
  EXPECT_EQ(json["wall_side"].asInt(), 1);
  EXPECT_EQ(json["running"].asInt(), cat->running);
  EXPECT_EQ(json["player"].asInt(), 2);
}

TEST(TraceWriter, ScoreDisplayWritesPlayerValueLabelColourAndLocation) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  auto* points = new Points(2);
  points->setPlayer(2);
  points->setValue(4);
  game.step(1);
  JsonValue line = lineOf(game);
  const JsonValue& json = objectWithId(line, points->getId());
  expectEngineFields(json, *points);
  EXPECT_EQ(ownFields(json), (std::vector<std::string>{"player", "winning_score", "value", "label",
                                                        "color", "location"}));
  // The type is the engine's text and not the class name: this object says ViewObject, yet the
  // line has winning_score, a field of Points. The type alone therefore does not tell a reader
  // which own fields to expect.
  EXPECT_EQ(json["type"].asString(), "ViewObject");
  EXPECT_EQ(json["player"].asInt(), 2);
  EXPECT_EQ(json["winning_score"].asInt(), points->winning_score);
  EXPECT_EQ(json["value"].asInt(), 4);
  EXPECT_EQ(json["label"].asString(), points->getViewString());
  // The colour is written by name, while the location below is written as a plain number.
  EXPECT_EQ(json["color"].asString(), df::colorName(points->getColor()));
  EXPECT_EQ(json["location"].asInt(), points->getLocation());
}

// Three classes share one line. Each object is looked up by its id, so the checks do not depend on
// where it stands in the list.
TEST(TraceWriter, ArenaObjectsWriteTheirOwnFields) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  auto* wall = new Terrain("wall");
  auto* effect = new DeathEffect(2);
  auto* marker = new Respawn(1);
  game.step(1);
  JsonValue line = lineOf(game);

  const JsonValue& wall_json = objectWithId(line, wall->getId());
  expectEngineFields(wall_json, *wall);
  EXPECT_EQ(ownFields(wall_json), std::vector<std::string>{"kind"});
  EXPECT_EQ(wall_json["kind"].asInt(), 1);

  const JsonValue& effect_json = objectWithId(line, effect->getId());
  expectEngineFields(effect_json, *effect);
  EXPECT_EQ(ownFields(effect_json), (std::vector<std::string>{"time_to_live", "player"}));
  // Read from the object after the step, not fixed as a number, so the check holds whatever the
  // step did to the countdown. The player is fixed, as it comes from the constructor argument.
  EXPECT_EQ(effect_json["time_to_live"].asInt(), effect->time_to_live);
  EXPECT_EQ(effect_json["player"].asInt(), 2);

  const JsonValue& marker_json = objectWithId(line, marker->getId());
  expectEngineFields(marker_json, *marker);
  EXPECT_EQ(ownFields(marker_json), (std::vector<std::string>{"time_to_live", "player"}));
  EXPECT_EQ(marker_json["time_to_live"].asInt(), marker->time_to_live);
  EXPECT_EQ(marker_json["player"].asInt(), 1);
}

TEST(TraceWriter, GameOverWritesItsCountdownAndWinner) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  auto* over = new GameOver(2);
  // The object must outlast these steps, because it is read again below for its id and its
  // countdown.
  game.step(2);
  JsonValue line = lineOf(game);
  const JsonValue& json = objectWithId(line, over->getId());
  expectEngineFields(json, *over);
  EXPECT_EQ(ownFields(json), (std::vector<std::string>{"time_to_live", "winner"}));
  EXPECT_EQ(json["time_to_live"].asInt(), over->time_to_live);
  EXPECT_EQ(json["winner"].asInt(), 2);
}

TEST(TraceWriter, LaserNamesItsOwnerByIdUntilTheOwnerIsGone) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  auto* cat = new Character();
  cat->player = 1;
  cat->setPosition(df::Vector(30, 5));
  auto* laser = new Laser(cat, cat->getPosition(), df::Vector(1, 0));
  laser->setOwner(cat);
  // The ids are copied while both objects live. The cat is gone after the second step, and its
  // pointer must not be used from then on.
  const int cat_id = cat->getId();
  const int laser_id = laser->getId();
  game.step(1);
  {
    JsonValue line = lineOf(game);
    const JsonValue& json = objectWithId(line, laser_id);
    expectEngineFields(json, *laser);
    EXPECT_EQ(ownFields(json),
              (std::vector<std::string>{"x_offset", "y_offset", "time_to_live", "owner"}));
    EXPECT_EQ(json["x_offset"].asFloat(), 21.0f);
    EXPECT_EQ(json["y_offset"].asFloat(), -1.0f);
    EXPECT_EQ(json["time_to_live"].asInt(), laser->time_to_live);
    EXPECT_EQ(json["owner"].asInt(), cat_id);
  }
  // This marks the cat; it leaves the world in the step that follows, which the first assertion
  // after that step confirms.
  df::WorldManager::getInstance().markForDelete(cat);
  game.step(1);
  ASSERT_EQ(df::WorldManager::getInstance().objectWithId(cat_id), nullptr);
  // The laser has to outlive its owner for the last check to mean anything; if it were gone,
  // objectWithId would throw.
  ASSERT_NE(df::WorldManager::getInstance().objectWithId(laser_id), nullptr);
  JsonValue later = lineOf(game);
  EXPECT_TRUE(objectWithId(later, laser_id)["owner"].isNull());
}

// No step is taken here, so the marked object is still in the world when the line is written. Ids
// rise in order of creation: the world lists second, third, first, and the line must give first,
// second, third.
TEST(TraceWriter, ObjectsComeByIdWithInactiveAndMarkedOnesIncluded) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  auto* first = new Terrain();
  auto* second = new Terrain("wall");
  auto* third = new Terrain();
  first->setActive(false);  // the world lists it after the active ones
  df::WorldManager::getInstance().markForDelete(third);
  JsonValue line = lineOf(game);
  ASSERT_EQ(line["objects"].size(), 3u);
  EXPECT_EQ(line["objects"][0]["id"].asInt(), first->getId());
  EXPECT_FALSE(line["objects"][0]["active"].asBool());
  EXPECT_EQ(line["objects"][1]["id"].asInt(), second->getId());
  EXPECT_FALSE(line["objects"][1]["marked"].asBool());
  EXPECT_EQ(line["objects"][2]["id"].asInt(), third->getId());
  EXPECT_TRUE(line["objects"][2]["marked"].asBool());
}

// JSON has no spelling for NaN or infinity, so null keeps the line readable by a parser. One
// component is NaN and the other infinite, to cover both. The line is taken without a step, so the
// block is not moved by these values.
TEST(TraceWriter, NonFiniteNumbersAreWrittenAsNull) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  auto* block = new Terrain();
  block->setVelocity(df::Vector(std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity()));
  JsonValue line = lineOf(game);
  const JsonValue& json = objectWithId(line, block->getId());
  EXPECT_TRUE(json["vx"].isNull());
  EXPECT_TRUE(json["vy"].isNull());
  block->setVelocity(df::Vector(0, 0));
}

TEST(TraceWriter, SoundsAndMusicOfThatFrameOnlyInOrder) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  // Moves the frame number past zero, so that now - 1 below is a real earlier frame.
  game.step(4);
  const long now = game.frame();
  // Five of the seven entries carry the current frame. The stop of a sound is left out, which
  // leaves two sounds, given by name alone, and two music actions, each a pair of name and action.
  // For music the pause is kept, unlike the stop of a sound.
  const std::vector<df::AudioAction> actions = {
      {now - 1, false, "one_meow_3", "play", false},
      {now, true, "title music", "pause", false},
      {now, false, "one_jump_2", "play", false},
      {now, false, "one_jump_2", "stop", false},
      {now, true, "bgm music", "play", true},
      {now, false, "two_meow_1", "play", false},
      {now + 1, false, "two_dash_1", "play", false},
  };
  JsonValue line = lineOf(game, actions);
  ASSERT_EQ(line["sounds"].size(), 2u);
  EXPECT_EQ(line["sounds"][0].asString(), "one_jump_2");
  EXPECT_EQ(line["sounds"][1].asString(), "two_meow_1");
  ASSERT_EQ(line["music"].size(), 2u);
  EXPECT_EQ(line["music"][0][0].asString(), "title music");
  EXPECT_EQ(line["music"][0][1].asString(), "pause");
  EXPECT_EQ(line["music"][1][0].asString(), "bgm music");
  EXPECT_EQ(line["music"][1][1].asString(), "play");
  EXPECT_EQ(line.members.back().first, "music");
}

// The writer of a run keeps each object's text while its traced fields stay as they were, and of
// a changed object the text of each field that stayed; its lines are, frame after frame, those
// written from scratch, whatever changed in between (and wherever in the list it is).
TEST(TraceWriter, ARunsLinesAreThoseWrittenAfresh) {
  testsupport::GameWorld game(testsupport::GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  std::ostringstream out;
  // One writer serves the whole run, because the texts it keeps from frame to frame are what is
  // tested here.
  sim::TraceWriter writer(out);
  std::vector<std::string> fresh;
  // Both lines are made from the same state: the step comes first and nothing touches the world
  // between the two writes. A change placed between them would make the lines differ for no fault
  // of the writer.
  const auto frame = [&] {
    game.step(1);
    writer.writeFrame(game.frame(), {});
    std::vector<const df::Object*> objects;
    for (df::Object* p_o : game.objects()) objects.push_back(p_o);
    fresh.push_back(sim::TraceWriter::frameLine(game.frame(), objects, {}));
  };
  game.tap(df::Keyboard::F1);
  // The match must be under way before the objects are fetched below: front() on an empty list is
  // undefined.
  for (int i = 0; i < 20; ++i) frame();
  Terrain* p_block = game.all<Terrain>("Terrain_Platform").front();
  Character* p_cat = game.all<Character>("Character").front();
  // Copied before the first change, so that the second can put the block back at exactly the same
  // floats.
  const df::Vector place = p_block->getPosition();
  // The changes build on one another and, apart from the position, are not undone: the box changes
  // on a block that already has no sprite and the type T. The order matters for the key as well,
  // which is held from one entry to the next.
  const std::vector<std::function<void()>> changes = {
      [&] { p_block->setPosition(place + df::Vector(1, 0)); },       // a standing object moves
      [&] { p_block->setPosition(place); },                          // and back where it was
      [&] { p_block->setSpriteSlowdownCount(2); },                   // a field the trace leaves out
      [&] { p_block->setSprite(nullptr); },                          // a text field becomes null
      [&] { p_block->setType("Terrain \"odd\"\n"); },                // a longer text, escaped, early on
      [&] { p_block->setType("T"); },                                // a shorter one
      [&] { p_block->setBox(df::Box(df::Vector(-1, -2), 3, 4)); },  // a list of numbers
      [&] { p_cat->dash_speed = 7.5f; },                             // a game field
      [&] { p_cat->jump_duration = 123456; },                        // the first of them, a longer text
      [&] { game.press(df::Keyboard::F); },                          // a laser comes and goes
      [&] { game.release(df::Keyboard::F); },
  };
  for (const auto& change : changes) {
    change();
    // The first of the 30 frames meets the change, and the rest can reuse kept texts around it.
    // With the 20 frames before, 11 changes give 350 lines.
    for (int i = 0; i < 30; ++i) frame();
  }
  std::istringstream lines(out.str());
  std::string line;
  size_t n = 0;
  // Splitting at line ends also tests the escaping: the type set above holds a newline, and
  // written raw it would cut one line in two and upset the comparison from there on.
  while (std::getline(lines, line)) {
    // Guards the index into fresh when too many lines were written; the count after the loop
    // catches too few.
    ASSERT_LT(n, fresh.size());
    EXPECT_EQ(line, fresh[n]) << "frame " << n + 1;
    ++n;
  }
  EXPECT_EQ(n, fresh.size());
  // Without a laser in the run, the comparison would pass without having covered an object that
  // appears partway through.
  EXPECT_NE(out.str().find("\"type\":\"Laser\""), std::string::npos);  // the run had one
}

}  // namespace
