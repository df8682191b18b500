// Plays a recorded busy two-player match on the real sprites/ and sounds/, as the game runs it:
// every collision, every log line flushed as written, one frame after another.
// One iteration is the whole match from the title screen; loading the data is not timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InputScript.h"
#include "df/Config.h"
#include "df/GameManager.h"
#include "df/LogManager.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"

namespace {

namespace fs = std::filesystem;

// The match the rules guard plays: its keys, its seed and its length.
const char* const MATCH_KEYS = POUNCE_BENCH_DIR "/busy-match.txt";
const unsigned int MATCH_SEED = 4;
const long MATCH_FRAMES = 3000;

// A temporary working folder holding copies of the real data files, removed at the end.
class DataFolder {
 public:
  DataFolder() {
    std::string folder = (fs::temp_directory_path() / "pounce-match-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return;
    m_folder = folder;
    m_previous = fs::current_path();
    const fs::path source = POUNCE_SOURCE_DIR;
    std::error_code ec;
    for (const char* data : {"sprites", "sounds"}) {
      fs::copy(source / data, fs::path(m_folder) / data, fs::copy_options::recursive, ec);
      if (ec) return;
    }
    fs::current_path(m_folder);
    m_ready = true;
  }
  ~DataFolder() {
    if (!m_previous.empty()) fs::current_path(m_previous);
    if (!m_folder.empty()) fs::remove_all(m_folder);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  bool ready() const { return m_ready; }

 private:
  std::string m_folder;
  fs::path m_previous;
  bool m_ready = false;
};

void BM_RecordedMatch(benchmark::State& state) {
  std::vector<sim::InputEvent> keys;
  std::string error;
  if (!sim::loadInputScript(MATCH_KEYS, "busy-match.txt", keys, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  DataFolder data;
  if (!data.ready()) {
    state.SkipWithError("cannot copy sprites/ and sounds/ to a temporary folder");
    return;
  }
  df::GameManager& game = df::GameManager::getInstance();
  long frames = 0;
  long log_bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    df::Config config;
    config.frontend = "headless";
    config.has_random_seed = true;
    config.random_seed = MATCH_SEED;
    df::HeadlessParts parts{};
    if (game.startUp(config, df::makeHeadlessFrontEnd(&parts)) != 0) {
      state.SkipWithError("the engine did not start");
      break;
    }
    df::LogManager::getInstance().setFlush(true);
    loadResources();
    populateWorld();
    for (const sim::InputEvent& key : keys) parts.keys->schedule(key.frame, key.key, key.action);
    state.ResumeTiming();

    for (long i = 0; i < MATCH_FRAMES && !game.getGameOver(); ++i) {
      game.step();
      parts.audio->clearActions();
      ++frames;
    }

    state.PauseTiming();
    game.shutDown();
    std::error_code ec;
    log_bytes += static_cast<long>(fs::file_size(df::LOGFILE_NAME, ec));
    fs::remove(df::LOGFILE_NAME, ec);
    state.ResumeTiming();
  }
  // A frame of real time is 33 ms, so frames a second divided by 30 is how many times real time.
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["log_bytes"] = benchmark::Counter(static_cast<double>(log_bytes), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_RecordedMatch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
