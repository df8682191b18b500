// The rollback session on one engine, the other player's keys arriving late, out of order or
// repeated: every confirmed frame (objects, sounds, keys, checksum) and the log are those of a
// same-keyboard match of both players' keys, and frames run again play no sound twice.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "GameWorld.h"
#include "ScriptKeys.h"
#include "trace/TraceWriter.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/ResourceManager.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "net/PlayerInput.h"
#include "net/RollbackAudio.h"
#include "net/RollbackSession.h"
#include "flow/SavedTypes.h"

namespace {

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

const long FRAMES = 420;

// Both players' keys, frame by frame: F1 starts the match, then each player runs, jumps,
// stomps, dashes and fires in bursts; taps within a frame included.
struct Script {
  std::vector<PlayerInput> one, two;  // [0] is frame 0, always empty
};

Script makeScript(unsigned seed) {
  std::mt19937 random(seed);
  Script script;
  script.one.assign(FRAMES + 1, PlayerInput{});
  script.two.assign(FRAMES + 1, PlayerInput{});
  for (std::vector<PlayerInput>* p_keys : {&script.one, &script.two}) {
    PlayerInput held;
    // The first frames pass before anyone's keys act, whatever the input delay.
    for (long f = RollbackSession::MAX_INPUT_DELAY + 1; f <= FRAMES; ++f) {
      PlayerInput now{held.held, 0};
      if (random() % 5 == 0) now.held = static_cast<std::uint16_t>(now.held ^ (1u << (random() % 7)));
      if (random() % 40 == 0) now.taps = static_cast<std::uint16_t>(1u << (random() % 7));
      now.taps = static_cast<std::uint16_t>(now.taps & ~(now.held ^ held.held));
      (*p_keys)[static_cast<size_t>(f)] = now;
      held = now;
    }
  }
  // Either may start: player one does here.
  script.one[RollbackSession::MAX_INPUT_DELAY + 1].held |= 1u << BUTTON_START;
  return script;
}

std::vector<df::AudioAction> asActions(long frame, const std::vector<AudioNote>& notes) {
  std::vector<df::AudioAction> actions;
  actions.reserve(notes.size());
  for (const AudioNote& n : notes) actions.push_back({frame, n.music, n.label, n.action, n.loop});
  return actions;
}

std::string describe(long frame, const std::vector<AudioNote>& notes) {
  std::vector<const df::Object*> objects;
  df::ObjectList all = df::WorldManager::getInstance().getAllObjects(true);
  for (df::ObjectListIterator it(&all); !it.isDone(); it.next()) objects.push_back(it.currentObject());
  return sim::TraceWriter::frameLine(frame, objects, asActions(frame, notes));
}

std::vector<std::string> logWithoutTimes(const std::string& log) {
  std::istringstream in(log);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line.substr(line.find(" frame ")));
  return lines;
}

std::string keyText(const std::vector<df::KeyInput>& keys) {
  std::string text;
  for (const df::KeyInput& k : keys) {
    text += (k.action == df::KEY_PRESSED ? "+" : "-") + df::Keyboard::keyName(k.key) + " ";
  }
  return text;
}

struct Outcome {
  std::vector<std::string> trace;
  std::vector<std::uint64_t> checksums;
  std::vector<std::vector<df::KeyInput>> keys;
  std::vector<std::string> log;
  std::vector<df::AudioAction> heard;  // what reached the real (headless) audio output
  SessionStats stats;
  // For each (frame, sound), the most plays any one run of the frame asked for.
  std::map<std::pair<long, std::string>, int> most_per_run;
};

GameWorldOptions withRollbackAudio(RollbackAudio** pp_audio) {
  GameWorldOptions options;
  options.populate = true;
  options.wrap_front_end = [pp_audio](df::FrontEnd front_end) {
    *pp_audio = RollbackAudio::wrap(front_end);
    return front_end;
  };
  return options;
}

// A same-keyboard match of both players' keys, merged as the session merges them.
Outcome plainRun(GameWorld& world, RollbackAudio* p_audio, const Script& script) {
  const size_t log_before = logWithoutTimes(world.log()).size();
  world.clearAudio();
  nettest::ScriptKeys keys;
  Outcome outcome;
  for (long f = 1; f <= FRAMES; ++f) {
    std::vector<df::KeyInput> frame_keys;
    const size_t i = static_cast<size_t>(f);
    matchKeys(script.one[i - 1], script.one[i], script.two[i - 1], script.two[i], frame_keys);
    for (const df::KeyInput& k : frame_keys) keys.add(f, k.key, k.action);
    outcome.keys.push_back(frame_keys);
  }
  df::InputManager::getInstance().setKeySource(&keys);
  p_audio->takeNotes();
  for (long f = 1; f <= FRAMES; ++f) {
    world.step();
    std::vector<AudioNote> notes = p_audio->takeNotes();
    outcome.trace.push_back(describe(f, notes));
    outcome.checksums.push_back(df::SavedState::checksumOfWorld());
  }
  df::InputManager::getInstance().setKeySource(nullptr);
  outcome.heard = world.audio();
  outcome.log = logWithoutTimes(world.log());
  outcome.log.erase(outcome.log.begin(), outcome.log.begin() + static_cast<long>(log_before));
  return outcome;
}

struct Link {
  int local_player;
  int input_delay;
  int latency;  // frame times before the other player's keys for a frame arrive
  int jitter;   // up to this many more, so they also arrive out of order
  bool repeat;  // every frame's keys arrive twice
};

void PrintTo(const Link& l, std::ostream* os) {
  *os << "player " << l.local_player << ", delay " << l.input_delay << ", latency " << l.latency << "+"
      << l.jitter << (l.repeat ? ", repeated" : "");
}

// One player's side of an online match: the other's keys come over a simulated link.
Outcome onlineRun(GameWorld& world, RollbackAudio* p_audio, const Script& script, const Link& link,
                  unsigned seed) {
  const size_t log_before = logWithoutTimes(world.log()).size();
  world.clearAudio();
  const std::vector<PlayerInput>& local = link.local_player == 1 ? script.one : script.two;
  const std::vector<PlayerInput>& remote = link.local_player == 1 ? script.two : script.one;
  std::mt19937 random(seed);
  std::multimap<long, long> arrivals;  // tick -> frame of the other player's keys
  for (long f = 1; f <= FRAMES; ++f) {
    // The other player sends frame f's keys at about tick f - its input delay.
    long tick = f + link.latency + (link.jitter ? static_cast<long>(random() % (link.jitter + 1)) : 0);
    arrivals.emplace(tick, f);
    if (link.repeat) arrivals.emplace(tick + 1, f);
  }

  Outcome outcome;
  RollbackSession session(link.local_player, link.input_delay, p_audio);
  session.describe_frame = [&outcome](long frame, const std::vector<AudioNote>& notes) {
    std::map<std::string, int> plays;
    for (const AudioNote& n : notes) {
      if (!n.music && n.action == "play") ++plays[n.label];
    }
    for (const auto& play : plays) {
      int& most = outcome.most_per_run[{frame, play.first}];
      most = std::max(most, play.second);
    }
    return describe(frame, notes);
  };
  session.on_confirmed = [&](const ConfirmedFrame& c) {
    EXPECT_EQ(c.frame, static_cast<long>(outcome.trace.size()) + 1);
    outcome.trace.push_back(c.description);
    outcome.checksums.push_back(c.checksum);
    outcome.keys.push_back(c.keys);
  };
  EXPECT_EQ(session.start(), 0);
  for (long tick = 1; session.confirmedFrame() < FRAMES && tick < 20 * FRAMES; ++tick) {
    for (auto it = arrivals.begin(); it != arrivals.end() && it->first <= tick; it = arrivals.erase(it)) {
      EXPECT_TRUE(session.addRemoteInput(it->second, remote[static_cast<size_t>(it->second)]));
    }
    while (session.localFrame() < std::min(FRAMES, session.frame() + 1)) {
      session.addLocalInput(local[static_cast<size_t>(session.localFrame() + 1)]);
    }
    if (session.frame() < FRAMES && session.canAdvance()) {
      session.advance();
    } else {
      session.correct();
      session.noteWaited();
    }
  }
  session.stop();
  outcome.stats = session.stats();
  outcome.heard = world.audio();
  outcome.log = logWithoutTimes(world.log());
  outcome.log.erase(outcome.log.begin(), outcome.log.begin() + static_cast<long>(log_before));
  return outcome;
}

// Sound plays that reached the real output, by (frame, label).
std::map<std::pair<long, std::string>, int> soundPlays(const std::vector<df::AudioAction>& heard) {
  std::map<std::pair<long, std::string>, int> plays;
  for (const df::AudioAction& a : heard) {
    if (!a.music && a.action == "play") ++plays[{a.frame, a.label}];
  }
  return plays;
}

// The music status each label was left in by what reached the real output.
std::map<std::string, std::string> musicLeft(const std::vector<df::AudioAction>& heard) {
  std::map<std::string, std::string> last;
  for (const df::AudioAction& a : heard) {
    if (a.music && !(a.action == "pause" && last[a.label] == "stop")) last[a.label] = a.action;
  }
  return last;
}

class RollbackSessionTest : public ::testing::TestWithParam<Link> {};

TEST_P(RollbackSessionTest, ConfirmedFramesAreThoseOfTheSameKeyboardMatch) {
  const Link link = GetParam();
  for (unsigned seed : {3u, 11u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Script script = makeScript(seed);
    RollbackAudio* p_audio = nullptr;
    GameWorld world(withRollbackAudio(&p_audio));
    declareSavedTypes();
    // Both runs start from the same title screen with the same ids and random numbers.
    df::SavedState title;
    ASSERT_EQ(title.save(), 0);
    const Outcome plain = plainRun(world, p_audio, script);
    ASSERT_EQ(title.load(), 0);
    const Outcome online = onlineRun(world, p_audio, script, link, seed);

    ASSERT_EQ(online.trace.size(), static_cast<size_t>(FRAMES));
    for (size_t i = 0; i < online.trace.size(); ++i) {
      ASSERT_EQ(online.trace[i], plain.trace[i]) << "frame " << i + 1;
      ASSERT_EQ(online.checksums[i], plain.checksums[i]) << "frame " << i + 1;
      ASSERT_EQ(keyText(online.keys[i]), keyText(plain.keys[i])) << "frame " << i + 1;
    }
    EXPECT_EQ(online.log, plain.log);

    // A frame run again plays nothing twice: no sound is heard more often than one run asked for it.
    for (const auto& play : soundPlays(online.heard)) {
      auto most = online.most_per_run.find(play.first);
      ASSERT_NE(most, online.most_per_run.end()) << play.first.second << " at frame " << play.first.first;
      EXPECT_LE(play.second, most->second) << play.first.second << " at frame " << play.first.first;
    }
    // And every sound of the confirmed history was heard, also those only a correction made.
    const auto heard = soundPlays(online.heard);
    for (const auto& play : soundPlays(plain.heard)) {
      auto it = heard.find(play.first);
      const int times = it == heard.end() ? 0 : it->second;
      EXPECT_GE(times, play.second) << play.first.second << " at frame " << play.first.first;
    }
    if (link.latency == 0) {
      EXPECT_EQ(heard, soundPlays(plain.heard));
    }
    // The music heard is left as the confirmed history leaves it.
    EXPECT_EQ(musicLeft(online.heard), musicLeft(plain.heard));

    EXPECT_LE(online.stats.max_rollback, RollbackSession::MAX_PREDICTION);
    if (link.latency > link.input_delay) {
      EXPECT_GT(online.stats.rollbacks, 0);
    }
    if (link.latency > RollbackSession::MAX_PREDICTION + link.input_delay) {
      EXPECT_GT(online.stats.frames_waited, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Links, RollbackSessionTest,
                         ::testing::Values(Link{1, 0, 0, 0, false},   // keys always on time
                                           Link{1, 1, 3, 0, false},   // late
                                           Link{2, 1, 4, 3, true},    // late, out of order, repeated
                                           Link{1, 0, 8, 2, false},   // at the prediction limit
                                           Link{2, 4, 14, 0, false},  // beyond it: waits
                                           Link{2, 2, 1, 6, true}));

TEST(RollbackSessionRefusals, FramesOutOfReachAndChangedKeysAreRefused) {
  GameWorldOptions options;
  options.populate = true;
  GameWorld world(options);
  declareSavedTypes();
  RollbackSession session(1, 1, nullptr);
  ASSERT_EQ(session.start(), 0);
  const PlayerInput jump{1u << BUTTON_JUMP, 0};
  EXPECT_FALSE(session.addRemoteInput(0, jump));
  EXPECT_FALSE(session.addRemoteInput(-5, jump));
  EXPECT_FALSE(session.addRemoteInput(1, PlayerInput{0x8000, 0}));   // no such button
  EXPECT_FALSE(session.addRemoteInput(1000000, jump));               // far beyond either player
  EXPECT_TRUE(session.addRemoteInput(1, jump));
  EXPECT_TRUE(session.addRemoteInput(1, jump));                      // the same again
  EXPECT_FALSE(session.addRemoteInput(1, PlayerInput{}));            // the same frame, other keys
  EXPECT_EQ(session.remoteFrame(), 1);
  // Only the input delay's frames are known locally: frame 1 can run, frame 2 cannot yet.
  EXPECT_TRUE(session.canAdvance());
  session.advance();
  EXPECT_FALSE(session.canAdvance());
  EXPECT_EQ(session.confirmedFrame(), 1);
}

TEST(RollbackSessionRefusals, StartsOnlyAtFrameZero) {
  GameWorldOptions options;
  options.populate = true;
  GameWorld world(options);
  declareSavedTypes();
  world.step(2);
  RollbackSession session(2, 1, nullptr);
  EXPECT_EQ(session.start(), -1);
  EXPECT_EQ(world.logCount("is at frame 2, not 0"), 1);
}

// With the other player's keys missing the session runs eight frames ahead of them, no more, and
// each frame of theirs that arrives lets it run one further.
TEST(RollbackSessionWindow, RunsEightFramesAheadOfTheOtherPlayersKeys) {
  GameWorld world(GameWorldOptions::title());
  declareSavedTypes();
  RollbackSession session(1, 0, nullptr);
  ASSERT_EQ(session.start(), 0);
  for (int f = 1; f <= 20; ++f) session.addLocalInput(PlayerInput{});
  while (session.canAdvance()) session.advance();
  EXPECT_EQ(session.frame(), 8);
  for (long f = 1; f <= 3; ++f) {
    ASSERT_TRUE(session.addRemoteInput(f, PlayerInput{}));
    ASSERT_TRUE(session.canAdvance());
    session.advance();
    EXPECT_FALSE(session.canAdvance());
    EXPECT_EQ(session.frame(), 8 + f);
  }
}

// An object no one declared for saving: the world cannot be saved, so it cannot be put back.
class NotDeclared : public df::Object {};

// A frame that cannot be saved, or a saved frame that cannot be loaded, ends the session: no
// frame runs after it, and the player and the log are told why.
TEST(RollbackSessionFailures, AFrameThatCannotBeSavedEndsTheSession) {
  GameWorld world(GameWorldOptions::title());
  declareSavedTypes();
  RollbackSession session(1, 0, nullptr);
  ASSERT_EQ(session.start(), 0);
  for (int f = 1; f <= 6; ++f) session.addLocalInput(PlayerInput{});
  session.advance();
  session.advance();
  ASSERT_FALSE(session.failed());
  new NotDeclared();
  session.advance();
  EXPECT_TRUE(session.failed());
  EXPECT_NE(session.failure().find("frame 3 could not be saved"), std::string::npos) << session.failure();
  EXPECT_FALSE(session.canAdvance());
  session.advance();
  session.correct();
  EXPECT_EQ(session.frame(), 3);
  EXPECT_EQ(world.frame(), 3);
  session.stop();
  // Both lines reach the log, although their frame was never confirmed.
  EXPECT_EQ(world.logCount("of type 'Object' cannot be saved"), 1);
  EXPECT_EQ(world.logCount("; the match ends"), 1);
}

TEST(RollbackSessionFailures, ASavedFrameThatCannotBeLoadedEndsTheSession) {
  GameWorld world(GameWorldOptions::title());
  declareSavedTypes();
  RollbackSession session(1, 0, nullptr);
  ASSERT_EQ(session.start(), 0);
  for (int f = 1; f <= 6; ++f) session.addLocalInput(PlayerInput{});
  for (int f = 1; f <= 4; ++f) session.advance();
  // A music loaded since the frames were saved: the saved statuses no longer fit the engine.
  ASSERT_EQ(df::ResourceManager::getInstance().loadMusic("sounds/bgm_music.ogg", "another music"), 0);
  // The other player jumped in frame 2, not as predicted: frame 1 must be loaded again.
  ASSERT_TRUE(session.addRemoteInput(1, PlayerInput{}));
  ASSERT_TRUE(session.addRemoteInput(2, PlayerInput{1u << BUTTON_JUMP, 0}));
  session.advance();
  EXPECT_TRUE(session.failed());
  EXPECT_NE(session.failure().find("frame 1 could not be loaded"), std::string::npos) << session.failure();
  EXPECT_FALSE(session.canAdvance());
  EXPECT_EQ(session.frame(), 4);
  EXPECT_EQ(session.stats().rollbacks, 0);
  session.stop();
  EXPECT_EQ(world.logCount("; the match ends"), 1);
}

}  // namespace
