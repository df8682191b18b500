// Measures what a rollback costs in a busy match of the real game data: saving and loading the
// whole state, and a rollback of 8 frames (load, then 8 frames run again, each saved as it goes).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/platform/KeySource.h"
#include "df/SavedState.h"
#include "df/WorldManager.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"
#include "flow/SavedTypes.h"

namespace {

using df::Keyboard::Key;

// Keys by frame, handed out every time the frame runs (frames run again get them again).
class FrameKeys : public df::KeySource {
 public:
  void add(long frame, Key key, df::EventKeyboardAction action) { m_frames[frame].push_back({key, action}); }
  int open(const df::Config&, std::string&) override { return 0; }
  void poll(std::vector<df::KeyInput>& out, bool&) override {
    auto found = m_frames.find(df::GameManager::getInstance().getStepCount());
    if (found != m_frames.end()) out.insert(out.end(), found->second.begin(), found->second.end());
  }
  void close() override {}

 private:
  std::map<long, std::vector<df::KeyInput>> m_frames;
};

// A running match: both cats run at each other, player one charges and fires, player two
// jumps; the state at frame 75 holds the arena, both cats, a laser and the score displays.
class BusyMatch {
 public:
  BusyMatch() {
    m_dir = std::filesystem::temp_directory_path() / ("pounce-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(m_dir);
    for (const char* data : {"sprites", "sounds"}) {
      std::filesystem::create_directory_symlink(std::filesystem::path(POUNCE_SOURCE_DIR) / data, m_dir / data);
    }
    if (chdir(m_dir.c_str()) != 0) std::abort();
    df::Config config;
    config.has_random_seed = true;
    config.random_seed = 7;
    if (df::GameManager::getInstance().startUp(config, df::makeHeadlessFrontEnd(nullptr)) != 0) std::abort();
    loadResources();
    populateWorld();
    declareSavedTypes();
    m_keys.add(1, df::Keyboard::F1, df::KEY_PRESSED);
    m_keys.add(2, df::Keyboard::F1, df::KEY_RELEASED);
    m_keys.add(20, df::Keyboard::D, df::KEY_PRESSED);
    m_keys.add(20, df::Keyboard::J, df::KEY_PRESSED);
    m_keys.add(40, df::Keyboard::F, df::KEY_PRESSED);
    m_keys.add(64, df::Keyboard::F, df::KEY_RELEASED);
    m_keys.add(66, df::Keyboard::I, df::KEY_PRESSED);
    m_keys.add(68, df::Keyboard::I, df::KEY_RELEASED);
    df::InputManager::getInstance().setKeySource(&m_keys);
    while (df::GameManager::getInstance().getStepCount() < 75) df::GameManager::getInstance().step();
  }
  ~BusyMatch() {
    df::GameManager::getInstance().shutDown();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

 private:
  std::filesystem::path m_dir;
  FrameKeys m_keys;
};

void BM_SaveAndLoad(benchmark::State& state) {
  BusyMatch match;
  df::SavedState saved;
  for (auto _ : state) {
    saved.save();
    saved.load();
  }
  state.counters["objects"] = static_cast<double>(df::WorldManager::getInstance().getAllObjects(true).getCount());
}
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMicrosecond);

// Load the state of 8 frames ago, then run the 8 frames again (not shown), saving before
// each as the rollback session does, and taking each frame's checksum.
void BM_Rollback8Frames(benchmark::State& state) {
  BusyMatch match;
  df::GameManager& game = df::GameManager::getInstance();
  std::array<df::SavedState, 9> saved;
  saved[0].save();
  for (int i = 1; i <= 8; ++i) {
    game.step(false);
    saved[static_cast<size_t>(i)].save();
  }
  for (auto _ : state) {
    saved[0].load();
    for (int i = 1; i <= 8; ++i) {
      game.step(false);
      benchmark::DoNotOptimize(df::SavedState::checksumOfWorld());
      saved[static_cast<size_t>(i)].save();
    }
  }
}
BENCHMARK(BM_Rollback8Frames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
