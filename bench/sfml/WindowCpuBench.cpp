// How much of a core the game takes in the window, on the real sprites and sounds: the idle
// title, a match where the cats stand still, and a busy one where both run to and fro. The CPU
// time of the whole process (its threads, those of the software GL renderer included) over
// eight seconds of frames, against the wall time; and how many frames the window showed.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDisplay.h"
#include "app/Startup.h"
#include "audio/NullAudio.h"
#include "df/Config.h"
#include "df/GameManager.h"
#include "df/platform/KeySource.h"
#include "sfml/SfmlFrontEnd.h"
#include "sfml/SfmlWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

const long MATCH_STARTS = 5;    // F1 pressed on this frame (in the match cases)
const long FIRST_MEASURED = 60;  // the cats have landed and the title music has stopped
const long MEASURED_FRAMES = 240;

enum class Scene { TITLE, STILL_MATCH, BUSY_MATCH };

double cpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// The window's own keys, with the scene's presses and releases added at their frames; it also
// takes the CPU and wall time at the first and last measured frame and ends the run.
class SceneKeys : public df::KeySource {
 public:
  SceneKeys(std::unique_ptr<df::KeySource> inner, Scene scene) : m_inner(std::move(inner)), m_scene(scene) {}
  int open(const df::Config& config, std::string& error) override { return m_inner->open(config, error); }
  void close() override { m_inner->close(); }
  void poll(std::vector<df::KeyInput>& out, bool& close_requested) override {
    m_inner->poll(out, close_requested);
    const long frame = df::GameManager::getInstance().getStepCount();
    if (m_scene != Scene::TITLE && frame == MATCH_STARTS) out.push_back({df::Keyboard::F1, df::KEY_PRESSED});
    if (m_scene != Scene::TITLE && frame == MATCH_STARTS + 1) out.push_back({df::Keyboard::F1, df::KEY_RELEASED});
    // Busy: every 20 frames both cats turn round, so they run (and cells change) every frame.
    if (m_scene == Scene::BUSY_MATCH && frame >= FIRST_MEASURED - 20 && frame % 20 == 0) {
      const bool left = (frame / 20) % 2 == 0;
      out.push_back({left ? df::Keyboard::D : df::Keyboard::A, df::KEY_RELEASED});
      out.push_back({left ? df::Keyboard::L : df::Keyboard::J, df::KEY_RELEASED});
      out.push_back({left ? df::Keyboard::A : df::Keyboard::D, df::KEY_PRESSED});
      out.push_back({left ? df::Keyboard::J : df::Keyboard::L, df::KEY_PRESSED});
    }
    // A late frame may be caught up without a poll of its own: ">=", once each.
    if (frame >= FIRST_MEASURED && !m_measuring) {
      m_measuring = true;
      cpu_start = cpuSeconds();
      wall_start = Clock::now();
    }
    if (frame >= FIRST_MEASURED + MEASURED_FRAMES && !m_done) {
      m_done = true;
      cpu_end = cpuSeconds();
      wall_end = Clock::now();
      df::GameManager::getInstance().setGameOver();
    }
  }

  double cpu_start = 0, cpu_end = 0;
  Clock::time_point wall_start, wall_end;

 private:
  std::unique_ptr<df::KeySource> m_inner;
  Scene m_scene;
  bool m_measuring = false;
  bool m_done = false;
};

void run(benchmark::State& state, Scene scene, bool with_sound) {
  std::string reason;
  if (!benchsupport::haveDisplay(reason)) {
    state.SkipWithError(("no display for the window: " + reason).c_str());
    return;
  }
  for (auto _ : state) {
    const std::string folder = benchsupport::makeWorkFolder();
    std::filesystem::create_directory_symlink(std::string(POUNCE_SOURCE_DIR) + "/sprites", "sprites");
    std::filesystem::create_directory_symlink(std::string(POUNCE_SOURCE_DIR) + "/sounds", "sounds");
    df::SfmlParts parts{};
    df::FrontEnd front_end = df::makeSfmlFrontEnd(&parts);
    if (!with_sound) front_end.audio = std::make_unique<df::NullAudio>(false);
    auto keys = std::make_unique<SceneKeys>(std::move(front_end.keys), scene);
    SceneKeys* p_keys = keys.get();
    front_end.keys = std::move(keys);
    df::GameManager& game = df::GameManager::getInstance();
    if (game.startUp(df::Config{}, std::move(front_end)) != 0) {
      game.shutDown();
      benchsupport::removeWorkFolder(folder);
      state.SkipWithError("the engine did not start (see dragonfly.log)");
      return;
    }
    loadResources();
    populateWorld();
    game.run();
    // The key source and the window go with the front end at shut-down: read them first.
    const long shown = parts.window->getFramesShown();
    const double wall = std::chrono::duration<double>(p_keys->wall_end - p_keys->wall_start).count();
    const double cpu = p_keys->cpu_end - p_keys->cpu_start;
    game.shutDown();
    benchsupport::removeWorkFolder(folder);
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
    state.counters["frames_shown"] = static_cast<double>(shown);
    state.counters["frames"] = static_cast<double>(FIRST_MEASURED + MEASURED_FRAMES);
  }
}

void BM_WindowCpuTitle(benchmark::State& state) { run(state, Scene::TITLE, state.range(0) != 0); }
void BM_WindowCpuStillMatch(benchmark::State& state) { run(state, Scene::STILL_MATCH, state.range(0) != 0); }
void BM_WindowCpuBusyMatch(benchmark::State& state) { run(state, Scene::BUSY_MATCH, state.range(0) != 0); }
// Argument 1: with the game's SFML sound (music on the title and in the match); 0: silent, the
// window alone.
BENCHMARK(BM_WindowCpuTitle)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowCpuStillMatch)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowCpuBusyMatch)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
