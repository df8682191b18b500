// A whole match through pounce-sim on the test data folder: player one wins by ten stomps on
// player two, the game-over screen runs out, the title screen is back, and a second match
// starts exactly like the first. The keys are in ten-stomps.txt (made by make-ten-stomps.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "SimRun.h"
#include "TempDir.h"

namespace {

using simtest::JsonValue;
using simtest::objectsOfType;

// The "frames N" line of a sprite file.
int spriteFrames(const std::string& path) {
  std::istringstream in(testsupport::readFile(path));
  std::string name;
  int count = 0;
  while (in >> name) {
    if (name == "frames" && in >> count) return count;
  }
  return -1;
}

const JsonValue* catOf(const JsonValue& line, long player) {
  for (const JsonValue* cat : objectsOfType(line, "Character")) {
    if ((*cat)["player"].asInt() == player) return cat;
  }
  return nullptr;
}

long scoreOf(const JsonValue& line, long player) {
  for (const JsonValue* points : objectsOfType(line, "ViewObject")) {
    if ((*points)["player"].asInt() == player) return (*points)["value"].asInt();
  }
  return -1;
}

// Equal values, except for members named "id".
bool sameButIds(const JsonValue& a, const JsonValue& b) {
  if (a.kind != b.kind || a.text != b.text || a.boolean != b.boolean) return false;
  if (a.items.size() != b.items.size() || a.members.size() != b.members.size()) return false;
  for (size_t i = 0; i < a.items.size(); ++i) {
    if (!sameButIds(a.items[i], b.items[i])) return false;
  }
  for (size_t i = 0; i < a.members.size(); ++i) {
    if (a.members[i].first != b.members[i].first) return false;
    if (a.members[i].first == "id") continue;
    if (!sameButIds(a.members[i].second, b.members[i].second)) return false;
  }
  return true;
}

// The match objects of a frame: everything but the title screen.
std::vector<const JsonValue*> matchObjects(const JsonValue& line) {
  std::vector<const JsonValue*> result;
  for (const JsonValue& object : line["objects"].items) {
    if (object["type"].asString() != "GameStart") result.push_back(&object);
  }
  return result;
}

bool titleShown(const JsonValue& line) {
  std::vector<const JsonValue*> titles = objectsOfType(line, "GameStart");
  return titles.size() == 1 && (*titles[0])["active"].asBool();
}

class WholeMatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::TempDir dir;
    dir.copyFromSource("tests/fixtures/game", "data");
    dir.copyFromSource("tests/tools/pounce-sim/ten-stomps.txt", "ten-stomps.txt");
    simtest::SimResult result = simtest::runSim({"--data", "data", "--frames", "560", "--seed", "5",
                                                 "--input", "ten-stomps.txt", "--trace", "trace.jsonl"});
    status = result.status;
    errors = result.err;
    trace = simtest::readTrace("trace.jsonl");
  }

  static int status;
  static std::string errors;
  static std::vector<JsonValue> trace;
};

int WholeMatchTest::status = -1;
std::string WholeMatchTest::errors;
std::vector<JsonValue> WholeMatchTest::trace;

TEST_F(WholeMatchTest, RunsEveryFrame) {
  ASSERT_EQ(status, 0) << errors;
  ASSERT_EQ(trace.size(), 560u);
}

TEST_F(WholeMatchTest, PlayerOneScoresOnePointPerStompUpToTen) {
  ASSERT_EQ(trace.size(), 560u);
  std::vector<size_t> score_frames;  // indexes into the trace
  long last = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    long one = scoreOf(trace[i], 1);
    long two = scoreOf(trace[i], 2);
    if (one < 0) continue;  // no match on
    EXPECT_EQ(two, 0) << "frame " << i + 1;
    if (one != last) {
      if (one == 0) {  // a new match starts from 0
        last = 0;
        continue;
      }
      EXPECT_EQ(one, last + 1) << "frame " << i + 1;
      score_frames.push_back(i);
      last = one;
    }
  }
  ASSERT_EQ(score_frames.size(), 10u);

  for (size_t k = 0; k < score_frames.size(); ++k) {
    SCOPED_TRACE("point " + std::to_string(k + 1));
    size_t i = score_frames[k];
    const JsonValue* diver = catOf(trace[i - 1], 1);
    const JsonValue* victim = catOf(trace[i - 1], 2);
    ASSERT_NE(diver, nullptr);
    ASSERT_NE(victim, nullptr);
    // The diver was at least 6 cells higher, above the victim, when it touched it.
    EXPECT_GE((*victim)["y"].asFloat() - (*diver)["y"].asFloat(), 6.0f);
    EXPECT_LT(std::abs((*victim)["x"].asFloat() - (*diver)["x"].asFloat()), 7.0f);
    // The victim is gone in the frame of the point; the stomper dives on (frozen by the tenth).
    EXPECT_EQ(catOf(trace[i], 2), nullptr);
    ASSERT_NE(catOf(trace[i], 1), nullptr);
    EXPECT_EQ((*catOf(trace[i], 1))["state"].asInt(), k < 9 ? 2 : 5);
    EXPECT_EQ(trace[i]["sounds"][0].asString(), "one_stomp_1");
  }
}

TEST_F(WholeMatchTest, KnockedOutCatReturnsAtItsRespawnPointAfterEffectAndMarker) {
  ASSERT_EQ(trace.size(), 560u);
  const int d = spriteFrames(std::string(POUNCE_FIXTURES_DIR) + "/game/sprites/two/two_deatheffect-spr.txt");
  const int n = spriteFrames(std::string(POUNCE_FIXTURES_DIR) + "/game/sprites/two_respawn-spr.txt");
  ASSERT_GT(d, 0);
  ASSERT_GT(n, 0);
  const float rest_y = (*catOf(trace[30], 2))["y"].asFloat();  // where it first came to rest

  int returns = 0;
  for (size_t i = 1; i < trace.size(); ++i) {
    const JsonValue* before = catOf(trace[i - 1], 2);
    if (before == nullptr || catOf(trace[i], 2) != nullptr) continue;
    std::vector<const JsonValue*> effects = objectsOfType(trace[i], "DeathEffect");
    if (scoreOf(trace[i], 1) == 10) {  // the last one leaves nothing behind
      EXPECT_TRUE(effects.empty());
      continue;
    }
    SCOPED_TRACE("knocked out in frame " + std::to_string(i + 1));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ((*effects[0])["player"].asInt(), 2);
    EXPECT_EQ((*effects[0])["x"].asFloat(), (*before)["x"].asFloat());
    EXPECT_EQ((*effects[0])["y"].asFloat(), (*before)["y"].asFloat());
    // The marker follows the effect at the respawn point.
    const JsonValue* marker = nullptr;
    for (size_t j = i; j < i + d + 1 && marker == nullptr; ++j) {
      std::vector<const JsonValue*> markers = objectsOfType(trace[j], "Respawn");
      if (!markers.empty()) marker = markers[0];
    }
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ((*marker)["x"].asFloat(), 50.0f);
    EXPECT_EQ((*marker)["y"].asFloat(), 5.0f);
    // The new cat is there d + n steps after the knock-out, at (50, 5), facing left, fresh.
    for (size_t j = i; j < i + d + n; ++j) EXPECT_EQ(catOf(trace[j], 2), nullptr) << j + 1;
    const JsonValue* back = catOf(trace[i + d + n], 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ((*back)["x"].asFloat(), 50.0f);
    EXPECT_EQ((*back)["y"].asFloat(), 5.0f);
    EXPECT_EQ((*back)["facing"].asInt(), 0);
    EXPECT_EQ((*back)["state"].asInt(), 3);
    EXPECT_NE((*back)["id"].asInt(), (*before)["id"].asInt());
    // It falls again and comes to rest where the first one did.
    const JsonValue* later = catOf(trace[i + d + n + 20], 2);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ((*later)["y"].asFloat(), rest_y);
    EXPECT_EQ((*later)["state"].asInt(), 0);
    ++returns;
  }
  EXPECT_EQ(returns, 9);
}

TEST_F(WholeMatchTest, GameOverShowsTheWinnerThenOnlyTheTitleScreenIsLeft) {
  ASSERT_EQ(trace.size(), 560u);
  const int pictures = spriteFrames(std::string(POUNCE_FIXTURES_DIR) + "/game/sprites/one_gameover-spr.txt");
  ASSERT_GT(pictures, 0);
  size_t first = 0;
  size_t count = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    std::vector<const JsonValue*> screens = objectsOfType(trace[i], "GameOver");
    if (screens.empty()) continue;
    if (count == 0) first = i;
    ++count;
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ((*screens[0])["winner"].asInt(), 1);
  }
  ASSERT_GT(count, 0u);
  EXPECT_EQ(count, static_cast<size_t>(pictures * 50));

  // In its first frame: the arena and the loser gone, the winner frozen at the top centre.
  const JsonValue& start = trace[first];
  EXPECT_TRUE(objectsOfType(start, "Terrain_Platform").empty());
  EXPECT_TRUE(objectsOfType(start, "Terrain_Wall").empty());
  EXPECT_EQ(catOf(start, 2), nullptr);
  ASSERT_NE(catOf(start, 1), nullptr);
  EXPECT_EQ((*catOf(start, 1))["x"].asFloat(), 40.0f);
  EXPECT_EQ((*catOf(start, 1))["y"].asFloat(), 5.0f);
  EXPECT_EQ((*catOf(start, 1))["state"].asInt(), 5);
  EXPECT_FALSE((*catOf(start, 1))["leaves_death_effect"].asBool());
  ASSERT_EQ(start["music"].size(), 2u);
  EXPECT_EQ(start["music"][0][0].asString(), "title music");
  EXPECT_EQ(start["music"][0][1].asString(), "play");
  EXPECT_EQ(start["music"][1][0].asString(), "bgm music");
  EXPECT_EQ(start["music"][1][1].asString(), "stop");

  // Afterwards, until the next F1: the title screen, active, and nothing else.
  size_t after = first + count;
  ASSERT_LT(after, trace.size());
  size_t checked = 0;
  for (size_t i = after; i < trace.size() && catOf(trace[i], 1) == nullptr; ++i) {
    ASSERT_EQ(trace[i]["objects"].size(), 1u) << "frame " << i + 1;
    EXPECT_EQ(trace[i]["objects"][0]["type"].asString(), "GameStart");
    EXPECT_TRUE(trace[i]["objects"][0]["active"].asBool());
    ++checked;
  }
  // The script waits a while on the title screen before the second F1.
  EXPECT_GE(checked, 20u);
}

TEST_F(WholeMatchTest, SecondMatchStartsExactlyLikeTheFirst) {
  ASSERT_EQ(trace.size(), 560u);
  size_t second = 0;
  for (size_t i = 1; i < trace.size(); ++i) {
    if (titleShown(trace[i - 1]) && !titleShown(trace[i])) {
      second = i;
    }
  }
  ASSERT_GT(second, 0u) << "no second match";
  ASSERT_LT(second + 19, trace.size());
  // Frame by frame until the first key of the first match's round (frame 20): the fall and
  // the landing, with the same objects and the same fields, only other ids.
  for (size_t k = 0; k < 19; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k + 1) + " of the match");
    std::vector<const JsonValue*> a = matchObjects(trace[k]);
    std::vector<const JsonValue*> b = matchObjects(trace[second + k]);
    ASSERT_EQ(a.size(), b.size());
    for (size_t j = 0; j < a.size(); ++j) {
      EXPECT_TRUE(sameButIds(*a[j], *b[j])) << (*a[j])["type"].asString();
      EXPECT_NE((*a[j])["id"].asInt(), (*b[j])["id"].asInt());
    }
    EXPECT_TRUE(sameButIds(trace[k]["music"], trace[second + k]["music"]));
  }
  EXPECT_EQ(matchObjects(trace[second]).size(), 13u);
}

}  // namespace
