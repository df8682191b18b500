// Measures the computer opponent: what one frame of its deciding costs, and over seeded whole
// matches how often each level beats another (and the key masher), how long matches last and how
// often it uses each move. Runs in a temporary folder that links the game's data, so the
// engine's log lands there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ComputerMatch.h"
#include "DataFolder.h"
#include "cpu/ComputerPlayer.h"
#include "cpu/FieldView.h"
#include "df/Config.h"
#include "df/GameManager.h"
#include "cpu/KeyPress.h"
#include "df/Keyboard.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"

namespace {

// An even number, so swapping sides gives each contestant player one's place exactly 50 times. It
// is also the divisor of the percentages and means in playSeries.
const int MATCHES = 100;

// Fields seen in a real match of two hard computer players, one a frame.
std::vector<FieldView> recordFields(long frames) {
  std::vector<FieldView> fields;
  df::Config config;
  config.has_random_seed = true;
  config.random_seed = 7;
  df::GameManager& game = df::GameManager::getInstance();
  df::HeadlessParts parts{};
  // A failed start gives back the empty list, so callers must cope with having no fields.
  if (game.startUp(config, df::makeHeadlessFrontEnd(&parts)) != 0) return fields;
  loadResources();
  populateWorld();
  parts.keys->schedule(1, df::Keyboard::F1, df::KEY_PRESSED);
  ComputerPlayer one(1, CpuLevel::HARD, 1);
  ComputerPlayer two(2, CpuLevel::HARD, 2);
  std::vector<KeyPress> keys;
  // Both players decide from the same field, read after the step. That step has already taken its
  // input, so their keys are scheduled for the next one: a field seen after step 10 is answered in
  // step 11. The list is cleared once a frame, before both players, so that it can hold the
  // presses of both.
  for (long i = 0; i < frames; ++i) {
    game.step();
    fields.push_back(readField());
    keys.clear();
    one.play(fields.back(), keys);
    two.play(fields.back(), keys);
    for (const KeyPress& key : keys) parts.keys->schedule(game.getStepCount() + 1, key.key, key.action);
  }
  // The engine is a single shared instance, so it has to be shut down before another benchmark in
  // this process starts it again.
  game.shutDown();
  return fields;
}

// One frame of the computer's work: reading the field from the world and choosing its keys.
void BM_DecisionFrame(benchmark::State& state) {
  // Must exist before startUp, as the engine looks for its data and opens its log in the current
  // folder. It is destroyed after the shutDown below, so the engine is done with the folder by
  // then.
  DataFolder folder;
  df::Config config;
  config.has_random_seed = true;
  df::GameManager& game = df::GameManager::getInstance();
  df::HeadlessParts parts{};
  game.startUp(config, df::makeHeadlessFrontEnd(&parts));
  loadResources();
  populateWorld();
  parts.keys->schedule(1, df::Keyboard::F1, df::KEY_PRESSED);
  for (int i = 0; i < 60; ++i) game.step();  // both cats landed, the arena built
  // The value given to Arg at registration, cast straight to the level.
  const CpuLevel level = static_cast<CpuLevel>(state.range(0));
  ComputerPlayer player(2, level, 3);
  std::vector<KeyPress> keys;
  // The world is not stepped in here, so each iteration reads the same standing scene and engine
  // time stays out of the figure. The chosen keys are thrown away, while the player keeps its own
  // state from one iteration to the next.
  for (auto _ : state) {
    keys.clear();
    const FieldView field = readField();
    player.play(field, keys);
    benchmark::DoNotOptimize(keys.data());
  }
  game.shutDown();
  state.SetLabel(cpuLevelName(level));
}
BENCHMARK(BM_DecisionFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Choosing keys from fields of a real match (without reading the world): the mean a frame as
// s_per_frame, and the slowest single frame of one pass over the match as worst_frame_us.
void BM_DecisionOverAMatch(benchmark::State& state) {
  DataFolder folder;
  // Recorded once, ahead of the timed loop, so that only the choosing is measured there.
  const std::vector<FieldView> fields = recordFields(3000);
  double worst = 0;
  {
    // The worst frame gets a pass of its own, because reading the clock twice a frame would add to
    // the mean measured below.
    ComputerPlayer player(2, CpuLevel::HARD, 5);
    std::vector<KeyPress> keys;
    for (const FieldView& field : fields) {
      keys.clear();
      const auto start = std::chrono::steady_clock::now();
      player.play(field, keys);
      const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
      worst = std::max(worst, took.count());
    }
  }
  for (auto _ : state) {
    // A new player with the same seed for every pass, so each iteration starts from the same state
    // over the same fields and the passes can be compared.
    ComputerPlayer player(2, CpuLevel::HARD, 5);
    std::vector<KeyPress> keys;
    for (const FieldView& field : fields) {
      keys.clear();
      player.play(field, keys);
    }
    benchmark::DoNotOptimize(keys.data());
  }
  // The library multiplies the value by the iterations, divides by the time and, with kInvert,
  // takes the reciprocal. With 3000 fields, 10 iterations in 0.3 s make 100000 frames a second,
  // shown as 0.00001 s a frame.
  state.counters["s_per_frame"] = benchmark::Counter(static_cast<double>(fields.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["worst_frame_us"] = worst;
}
BENCHMARK(BM_DecisionOverAMatch)->Unit(benchmark::kMillisecond);

// The default level lets the key masher be named without one.
sim::MatchSide side(sim::Contestant who, CpuLevel level = CpuLevel::NORMAL) {
  sim::MatchSide s;
  s.who = who;
  s.level = level;
  return s;
}

// MATCHES seeded matches of `first` against `second`, sides swapped every other match.
void playSeries(benchmark::State& state, sim::MatchSide first, sim::MatchSide second) {
  DataFolder folder;
  for (auto _ : state) {
    long first_wins = 0, undecided = 0, longest = 0, total_frames = 0;
    MoveCounts sum;
    long computer_sides = 0;
    for (int i = 0; i < MATCHES; ++i) {
      sim::MatchSetup setup;
      // Seeds run from 1000 to 1099 in every series, so all pairings meet the same seeds.
      setup.seed = 1000u + static_cast<unsigned int>(i);
      // Sides are indexed by player number, 1 or 2, and 3 minus one gives the other. Match 0 has
      // `first` as player one, match 1 as player two.
      const int first_player = i % 2 == 0 ? 1 : 2;
      setup.sides[first_player] = first;
      setup.sides[3 - first_player] = second;
      const sim::MatchResult result = sim::playComputerMatch(setup);
      // The winner is a player number, so it is compared with the place `first` had in this match;
      // 0 means nobody won.
      if (result.winner == first_player) ++first_wins;
      if (result.winner == 0) ++undecided;
      longest = std::max(longest, result.frames);
      total_frames += result.frames;
      for (int player = 1; player <= 2; ++player) {
        // Only computer sides add to the moves. Against the masher that makes 100 sides; between
        // two levels it makes 200, and the averages then mix both levels.
        if (setup.sides[player].who != sim::Contestant::COMPUTER) continue;
        const MoveCounts& m = result.moves[player];
        ++computer_sides;
        sum.run += m.run;
        sum.jump += m.jump;
        sum.wall_cling += m.wall_cling;
        sum.wall_drop += m.wall_drop;
        sum.wall_jump += m.wall_jump;
        sum.dash += m.dash;
        sum.stomp += m.stomp;
        sum.laser += m.laser;
        sum.dodge_laser += m.dodge_laser;
        sum.dodge_above += m.dodge_above;
      }
    }
    // Undecided matches stay in the divisor: 60 wins with 10 undecided show as 60, which leaves 30
    // for the other side, not 40.
    state.counters["first_wins_pct"] = 100.0 * first_wins / MATCHES;
    state.counters["undecided"] = static_cast<double>(undecided);
    state.counters["longest_frames"] = static_cast<double>(longest);
    state.counters["mean_frames"] = static_cast<double>(total_frames) / MATCHES;
    const double per = computer_sides > 0 ? static_cast<double>(computer_sides) : 1.0;
    state.counters["run"] = sum.run / per;
    state.counters["jump"] = sum.jump / per;
    state.counters["wall_cling"] = sum.wall_cling / per;
    state.counters["wall_drop"] = sum.wall_drop / per;
    state.counters["wall_jump"] = sum.wall_jump / per;
    state.counters["dash"] = sum.dash / per;
    state.counters["stomp"] = sum.stomp / per;
    state.counters["laser"] = sum.laser / per;
    state.counters["dodge_laser"] = sum.dodge_laser / per;
    state.counters["dodge_above"] = sum.dodge_above / per;
  }
}

using sim::Contestant;
// One iteration is already a whole series of matches. Without the fixed count the library would
// choose how often to repeat it.
BENCHMARK_CAPTURE(playSeries, hard_vs_masher, side(Contestant::COMPUTER, CpuLevel::HARD), side(Contestant::MASHER))
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playSeries, hard_vs_easy, side(Contestant::COMPUTER, CpuLevel::HARD),
                  side(Contestant::COMPUTER, CpuLevel::EASY))
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playSeries, normal_vs_easy, side(Contestant::COMPUTER, CpuLevel::NORMAL),
                  side(Contestant::COMPUTER, CpuLevel::EASY))
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playSeries, hard_vs_normal, side(Contestant::COMPUTER, CpuLevel::HARD),
                  side(Contestant::COMPUTER, CpuLevel::NORMAL))
    ->Iterations(1)->Unit(benchmark::kSecond);
// With the same level on both sides the move averages describe that level alone.
BENCHMARK_CAPTURE(playSeries, hard_vs_hard, side(Contestant::COMPUTER, CpuLevel::HARD),
                  side(Contestant::COMPUTER, CpuLevel::HARD))
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playSeries, normal_vs_normal, side(Contestant::COMPUTER, CpuLevel::NORMAL),
                  side(Contestant::COMPUTER, CpuLevel::NORMAL))
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playSeries, easy_vs_easy, side(Contestant::COMPUTER, CpuLevel::EASY),
                  side(Contestant::COMPUTER, CpuLevel::EASY))
    ->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
