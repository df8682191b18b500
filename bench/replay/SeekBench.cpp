// Measures seeking while watching a 30-minute busy match of the real game data (54,546 frames
// at 33 ms): the first watch through it, which keeps a saved state every second, then seeks
// of 5 s back and forward at random points, and jumps across the whole match; and a watcher of
// the match as it is played catching up on all of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "BusyMatch.h"
#include "app/MatchFollower.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/KeyRecorder.h"
#include "flow/GameStart.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"
#include "flow/SavedTypes.h"
#include "replay/Recording.h"
#include "replay/ReplayKeys.h"
#include "replay/ReplaySettings.h"
#include "replay/ReplayViewer.h"

namespace {

const long MATCH_FRAMES = 30L * 60 * 1000 / 33;

// The resident memory of this process, in MiB.
double residentMiB() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0.0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class WatchedMatch {
 public:
  WatchedMatch() {
    m_dir = std::filesystem::temp_directory_path() / ("pounce-bench-replay-" + std::to_string(getpid()));
    std::filesystem::create_directories(m_dir);
    for (const char* data : {"sprites", "sounds"}) {
      std::filesystem::create_directory_symlink(std::filesystem::path(POUNCE_SOURCE_DIR) / data, m_dir / data);
    }
    if (chdir(m_dir.c_str()) != 0) std::abort();
    const std::string text = df::RECORDING_MARK + "\n# seed 7\n# end " + std::to_string(MATCH_FRAMES) + "\n" +
                             simbench::busyMatchScript(MATCH_FRAMES, 7);
    std::string error;
    if (!Recording::parse(text, "busy", m_recording, error)) std::abort();
    df::Config config;
    applyRecordingSettings(m_recording, config);
    if (df::GameManager::getInstance().startUp(config, df::makeHeadlessFrontEnd(nullptr)) != 0) std::abort();
    loadResources();
    seatTitle(m_recording, *populateWorld());
    declareSavedTypes();
    m_keys = std::make_unique<ReplayKeys>(m_recording);
    df::InputManager::getInstance().setKeySource(m_keys.get());
    viewer = std::make_unique<ReplayViewer>(m_recording, *m_keys, nullptr);
    if (!viewer->start(error)) std::abort();
  }
  ~WatchedMatch() {
    viewer.reset();
    df::InputManager::getInstance().setKeySource(nullptr);
    df::GameManager::getInstance().shutDown();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  // Watches it through once at the highest speed, as a watcher holding x4 would.
  void watchThrough() {
    viewer->press(df::Keyboard::NUM5);
    while (viewer->ending() == ReplayViewer::Ending::NONE) viewer->tick();
  }

  std::unique_ptr<ReplayViewer> viewer;

 private:
  std::filesystem::path m_dir;
  Recording m_recording;
  std::unique_ptr<ReplayKeys> m_keys;
};

void BM_FirstWatchThrough(benchmark::State& state) {
  for (auto _ : state) {
    WatchedMatch match;
    const double before = residentMiB();
    match.watchThrough();
    state.counters["saved_states"] = static_cast<double>(match.viewer->savedStates());
    state.counters["MiB_kept"] = residentMiB() - before;
  }
}
BENCHMARK(BM_FirstWatchThrough)->Unit(benchmark::kMillisecond)->Iterations(1);

// From a random point of the watched match, 5 s back, then 5 s forward.
void BM_Seek5sBackAndForward(benchmark::State& state) {
  WatchedMatch match;
  match.watchThrough();
  std::mt19937 random(3);
  const long seek = 5000 / 33;
  for (auto _ : state) {
    state.PauseTiming();
    match.viewer->seekTo(seek + static_cast<long>(random() % static_cast<unsigned>(MATCH_FRAMES - 2 * seek)));
    const long at = match.viewer->frame();
    state.ResumeTiming();
    match.viewer->seekTo(at - seek);
    match.viewer->seekTo(at);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_Seek5sBackAndForward)->Unit(benchmark::kMillisecond);

// Anywhere to anywhere in the watched match: the cost is at most a second of frames.
void BM_SeekAcrossTheMatch(benchmark::State& state) {
  WatchedMatch match;
  match.watchThrough();
  std::mt19937 random(5);
  for (auto _ : state) match.viewer->seekTo(static_cast<long>(random() % static_cast<unsigned>(MATCH_FRAMES)));
}
BENCHMARK(BM_SeekAcrossTheMatch)->Unit(benchmark::kMillisecond);

// 5 s forward into frames never watched yet: all of them are run.
void BM_Seek5sIntoUnwatchedFrames(benchmark::State& state) {
  WatchedMatch match;
  const long seek = 5000 / 33;
  for (auto _ : state) match.viewer->seekTo(match.viewer->frame() + seek);
}
// As many seeks as the match holds.
BENCHMARK(BM_Seek5sIntoUnwatchedFrames)->Unit(benchmark::kMillisecond)->Iterations(MATCH_FRAMES / (5000 / 33) - 1);

// A watcher arriving as the match ends: the whole match is there to follow, and the frames
// before the newest few run unseen in the follower's stretches, keeping no saved states.
void BM_WatcherCatchesUpOnTheWholeMatch(benchmark::State& state) {
  for (auto _ : state) {
    WatchedMatch match;
    const double before = residentMiB();
    match.viewer->follow(MATCH_FRAMES, "watching KQ7MP");
    while (match.viewer->frame() < MATCH_FRAMES - MatchFollower::FOLLOW_LAG) {
      match.viewer->seekTo(std::min(match.viewer->frame() + MatchFollower::CATCH_UP_CHUNK,
                                    MATCH_FRAMES - MatchFollower::FOLLOW_LAG));
    }
    state.counters["saved_states"] = static_cast<double>(match.viewer->savedStates());
    state.counters["MiB_kept"] = residentMiB() - before;
  }
  state.SetItemsProcessed(state.iterations() * MATCH_FRAMES);
}
BENCHMARK(BM_WatcherCatchesUpOnTheWholeMatch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
