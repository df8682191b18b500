// Tests that a run's trace, written from notes of what changed and kept texts (on the run's
// thread or on the formatting thread), is line for line the trace written afresh: whichever
// single field changes, whichever objects leave or come back, and when ids are used again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "TraceThread.h"
#include "arena/Terrain.h"
#include "character/Character.h"
#include "df/SavedState.h"
#include "df/Solidness.h"
#include "df/WorldManager.h"
#include "trace/ChangeFinder.h"
#include "trace/LineComposer.h"
#include "trace/TraceWriter.h"

namespace {

std::vector<const df::Object*> worldObjects(const testsupport::GameWorld& game) {
  std::vector<const df::Object*> objects;
  for (df::Object* p_o : game.objects()) objects.push_back(p_o);
  return objects;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A match a few frames in: two cats on the arena.
void startMatch(testsupport::GameWorld& game) {
  game.tap(df::Keyboard::F1);
  game.step(20);
}

// One field changed on its own (returning the object it changed), and whether the trace sees
// it (the fields it leaves out it does not).
struct FieldChange {
  const char* what;
  std::function<df::Object*()> change;
  bool traced;
};

TEST(TraceChanges, EachFieldChangedAloneIsSeenAndWrittenAsAfresh) {
  testsupport::GameWorld game(testsupport::GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  std::ostringstream out;
  sim::TraceWriter writer(out);
  startMatch(game);
  Terrain* p_block = game.all<Terrain>("Terrain_Platform").front();
  Terrain* p_wall = game.all<Terrain>("Terrain_Wall").front();
  Character* p_cat = game.all<Character>("Character").front();
  const df::Vector place = p_block->getPosition();
  const std::vector<FieldChange> changes = {
      {"the first field after the id and type: x", [&] { p_block->setPosition(place + df::Vector(1, 0)); return p_block; }, true},
      {"back where it was", [&] { p_block->setPosition(place); return p_block; }, true},
      {"a field the trace leaves out", [&] { p_block->setSpriteSlowdownCount(p_block->getSpriteSlowdownCount() + 1); return p_block; }, false},
      {"a text of two words, in its last byte", [&] { p_block->setType("Terrain_Platfork"); return p_block; }, true},
      {"a text of a word and a tail, in the word", [&] { p_wall->setType("Terrbin_Wall"); return p_wall; }, true},
      {"the same length, in the tail", [&] { p_wall->setType("Terrbin_Wbll"); return p_wall; }, true},
      {"a text of half a word", [&] { p_block->setSolidness(df::SOFT); return p_block; }, true},
      {"a text under half a word", [&] { p_wall->setType("Tx"); return p_wall; }, true},
      {"its last byte", [&] { p_wall->setType("Ty"); return p_wall; }, true},
      {"a longer text", [&] { p_wall->setType("Terrain_Wall, much longer \"quoted\""); return p_wall; }, true},
      {"the last number of the box", [&] {
         const df::Box box = p_block->getBox();
         p_block->setBox(df::Box(box.getCorner(), box.getHorizontal(), box.getVertical() + 1));
         return p_block;
       }, true},
      {"the class's own field, alone", [&] { p_block->kind += 1; return p_block; }, true},
      {"a text becomes null", [&] { p_block->setSprite(nullptr); return p_block; }, true},
      {"the cat's first own field", [&] { p_cat->jump_duration += 1000; return p_cat; }, true},
      {"the cat's last field", [&] { p_cat->player = 3 - p_cat->player; return p_cat; }, true},
      {"a flag in the middle", [&] { p_cat->leaves_death_effect = !p_cat->leaves_death_effect; return p_cat; }, true},
      {"a float to zero", [&] { p_cat->dash_speed = 0.0f; return p_cat; }, true},
      {"and to minus zero, written -0", [&] { p_cat->dash_speed = -0.0f; return p_cat; }, true},
      {"a float that is not a number", [&] { p_cat->charge_run_speed = std::numeric_limits<float>::quiet_NaN(); return p_cat; }, true},
  };
  const std::vector<df::Object*> watched = {p_block, p_wall, p_cat};
  std::vector<sim::ChangeFinder::Record> records(watched.size());
  sim::ChangeFinder::Record spare;
  for (size_t i = 0; i < watched.size(); ++i) {
    EXPECT_TRUE(sim::ChangeFinder::record(*watched[i], records[i], spare)) << "a first record is a change";
  }

  std::vector<std::string> fresh;
  const auto frame = [&] {
    game.step(1);
    writer.writeFrame(game.frame(), {});
    fresh.push_back(sim::TraceWriter::frameLine(game.frame(), worldObjects(game), {}));
  };
  frame();
  for (const FieldChange& change : changes) {
    SCOPED_TRACE(change.what);
    for (size_t i = 0; i < watched.size(); ++i) sim::ChangeFinder::record(*watched[i], records[i], spare);
    const df::Object* p_changed = change.change();
    for (size_t i = 0; i < watched.size(); ++i) {
      EXPECT_EQ(sim::ChangeFinder::record(*watched[i], records[i], spare), watched[i] == p_changed && change.traced)
          << "object " << watched[i]->getId();
      EXPECT_FALSE(sim::ChangeFinder::record(*watched[i], records[i], spare)) << "and the same again";
    }
    frame();
    frame();
  }
  const std::vector<std::string> written = linesOf(out.str());
  ASSERT_EQ(written.size(), fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(written[i], fresh[i]) << "line " << i;
}

// An object whose list changes shape: fewer fields, more, another name where one was, or another
// list declared for its class while it is traced.
struct Shifting : df::Object {
  int count = 2;
  bool renamed = false;
};
void shiftingFields(const Shifting& o, df::FieldSink& sink) {
  for (int i = 0; i < o.count; ++i) sink.number(i == 0 && o.renamed ? "first" : "value", 7);
}
void otherShiftingFields(const Shifting& o, df::FieldSink& sink) { sink.flag("renamed", o.renamed); }

TEST(TraceChanges, AListOfAnotherShapeIsAChange) {
  testsupport::GameWorld game;
  ASSERT_TRUE(game.started());
  df::SavedState::declare<Shifting>(&shiftingFields);
  auto* p_o = new Shifting();
  sim::ChangeFinder::Record record;
  sim::ChangeFinder::Record spare;
  ASSERT_TRUE(sim::ChangeFinder::record(*p_o, record, spare));
  // A run's finder keeps where the class's list is; its lines must follow the list declared now.
  sim::ChangeFinder finder;
  sim::LineComposer composer;
  long frame = 0;
  const auto expectLineAsAfresh = [&] {
    sim::NoteBuffer note;
    std::vector<const df::Object*> objects = {p_o};
    finder.note(++frame, objects, {}, note);
    const unsigned char* p = note.data();
    sim::JsonWriter json;
    composer.write(p, json);
    EXPECT_EQ(json.text(), sim::TraceWriter::frameLine(frame, objects, {}));
  };
  expectLineAsAfresh();
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a field fewer at the end", [&] { p_o->count = 1; }},
      {"a field more", [&] { p_o->count = 2; }},
      {"the same value under another name", [&] { p_o->renamed = true; }},
      {"another list for the class", [&] { df::SavedState::declare<Shifting>(&otherShiftingFields); }},
      {"and the first again", [&] { df::SavedState::declare<Shifting>(&shiftingFields); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.first);
    change.second();
    EXPECT_TRUE(sim::ChangeFinder::record(*p_o, record, spare));
    EXPECT_FALSE(sim::ChangeFinder::record(*p_o, record, spare));
    expectLineAsAfresh();
  }
}

// Frames whose lists leave objects out and take them back: the note of an object that comes back
// (its record forgotten when it left) must give its whole text again, and the objects passed over
// between two that stay must be forgotten by both halves alike.
TEST(TraceChanges, ObjectsThatLeaveAndComeBackAreWrittenAsAfresh) {
  testsupport::GameWorld game(testsupport::GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  sim::TraceWriter declares_the_classes(std::cout);
  startMatch(game);
  const std::vector<const df::Object*> all = worldObjects(game);
  ASSERT_GE(all.size(), 6u);
  const auto without = [&](std::vector<size_t> places) {
    std::vector<const df::Object*> some;
    for (size_t i = 0; i < all.size(); ++i) {
      if (std::find(places.begin(), places.end(), i) == places.end()) some.push_back(all[i]);
    }
    return some;
  };
  const size_t last = all.size() - 1;
  const std::vector<std::vector<const df::Object*>> frames = {
      all,
      without({2}),            // one in the middle leaves
      all,                     // and comes back, its fields as they were
      without({1, 2, 3}),      // three passed over at once
      without({0}),            // the first leaves, the others come back
      {},                      // an empty world
      {all[last]},             // the last alone
      without({last}),         // everything but the last
      all,
      all,                     // nothing changed at all
  };
  sim::ChangeFinder finder;
  sim::LineComposer composer;
  sim::NoteBuffer note;
  sim::JsonWriter json;
  for (size_t i = 0; i < frames.size(); ++i) {
    std::vector<const df::Object*> objects = frames[i];
    // The list as a world may hand it: not in the order of the ids.
    std::reverse(objects.begin(), objects.end());
    note.clear();
    finder.note(static_cast<long>(i), objects, {}, note);
    const unsigned char* p = note.data();
    json.clear();
    composer.write(p, json);
    EXPECT_EQ(p, note.data() + note.size()) << "the whole note read, frame " << i;
    EXPECT_EQ(json.text(), sim::TraceWriter::frameLine(static_cast<long>(i), frames[i], {})) << "frame " << i;
  }
}

// After a saved state is loaded, ids are handed out again: a laser fired after the rollback has
// the id of the one fired before it, with other fields. Its line is written from its own fields.
TEST(TraceChanges, IdsUsedAgainAfterARollbackAreWrittenAsAfresh) {
  testsupport::GameWorld game(testsupport::GameWorldOptions::title());
  ASSERT_TRUE(game.started());
  std::ostringstream out;
  sim::TraceWriter writer(out);
  startMatch(game);
  std::vector<std::string> fresh;
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      game.step(1);
      writer.writeFrame(game.frame(), {});
      fresh.push_back(sim::TraceWriter::frameLine(game.frame(), worldObjects(game), {}));
    }
  };
  // A cat charges while its key is held, then fires: the laser's id once it is there.
  const auto fire = [&](df::Keyboard::Key key) {
    game.press(key);
    for (int i = 0; i < 300 && game.objectsOfType("Laser").empty(); ++i) frames(1);
    game.release(key);
    frames(2);
    const std::vector<df::Object*> lasers = game.objectsOfType("Laser");
    return lasers.size() == 1 ? lasers.front()->getId() : -1;
  };
  df::SavedState saved;
  ASSERT_EQ(saved.save(), 0);
  const int first_id = fire(df::Keyboard::F);
  ASSERT_GE(first_id, 0) << "the first cat fired";
  const df::Object* p_first = df::WorldManager::getInstance().objectWithId(first_id);
  const float first_x = p_first->getPosition().getX();
  ASSERT_EQ(saved.load(), 0);
  frames(3);
  const int second_id = fire(df::Keyboard::H);
  ASSERT_GE(second_id, 0) << "the other cat fired";
  EXPECT_EQ(second_id, first_id) << "the id is used again";
  EXPECT_NE(df::WorldManager::getInstance().objectWithId(second_id)->getPosition().getX(), first_x)
      << "by a laser elsewhere";
  saved.load();  // and straight back, the laser gone between two lines
  frames(5);
  const std::vector<std::string> written = linesOf(out.str());
  ASSERT_EQ(written.size(), fresh.size());
  for (size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(written[i], fresh[i]) << "line " << i;
}

// The formatting thread writes, in order, the lines the run's own thread would, and after
// finish() the run's thread goes on writing them itself: with batches so small that the run hands
// over many more than the queue holds, and with the batches a run uses.
struct BatchCase {
  const char* what;
  std::size_t batch_bytes;
};

TEST(TraceChanges, TheFormattingThreadWritesTheLinesTheWriterWrites) {
  const BatchCase cases[] = {
      {"many small batches", 1024},
      {"the run's batches", sim::TraceThread::BATCH_BYTES},
  };
  for (const BatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::GameWorld game(testsupport::GameWorldOptions::title());
    ASSERT_TRUE(game.started());
    std::ostringstream inline_out;
    std::ostringstream threaded_out;
    sim::TraceWriter writer(inline_out);
    {
      sim::TraceThread thread(threaded_out, c.batch_bytes);
      game.tap(df::Keyboard::F1);
      const df::Keyboard::Key keys[] = {df::Keyboard::A, df::Keyboard::D, df::Keyboard::W, df::Keyboard::F,
                                        df::Keyboard::J, df::Keyboard::L, df::Keyboard::I, df::Keyboard::H};
      for (int i = 0; i < 1500; ++i) {
        if (i % 7 == 0) game.press(keys[(i / 7) % 8]);
        if (i % 7 == 3) game.release(keys[(i / 7) % 8]);
        game.step(1);
        writer.writeFrame(game.frame(), game.audio());
        thread.writeFrame(game.frame(), game.audio());
        game.clearAudio();
        if (i == 1200) thread.finish();
      }
    }  // the rest is written when the thread's writer goes
    const std::vector<std::string> expected = linesOf(inline_out.str());
    const std::vector<std::string> written = linesOf(threaded_out.str());
    ASSERT_EQ(expected.size(), 1500u);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "line " << i;
    EXPECT_NE(inline_out.str().find("\"sounds\":[\""), std::string::npos) << "the run played sounds";
  }
}

}  // namespace
