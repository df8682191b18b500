// The spread of frame intervals over ten seconds of play (title, then a match started with F1)
// in the window and in the terminal front end, from step-event timestamps, against the frame time.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "BenchDisplay.h"
#include "df/Config.h"
#include "df/EventKeyboard.h"
#include "df/EventStep.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/Object.h"
#include "df/ObjectList.h"
#include "df/WorldManager.h"
#include "app/Startup.h"
#include "sfml/SfmlAudio.h"
#include "sfml/SfmlFrontEnd.h"
#include "terminal/TerminalFrontEnd.h"

namespace {

using Clock = std::chrono::steady_clock;

const long FRAMES = 300;  // ten seconds at 33 ms

// Notes the time of every step; presses F1 early on to start a match, ends the run at FRAMES.
class StepRecorder : public df::Object {
 public:
  StepRecorder(std::vector<Clock::time_point>& stamps, int& characters)
      : m_stamps(stamps), m_characters(characters) {
    setType("StepRecorder");
    setSolidness(df::SPECTRAL);
    registerInterest(df::STEP_EVENT);
  }
  int eventHandler(const df::Event* p_e) override {
    if (p_e->getType() != df::STEP_EVENT) return 0;
    m_stamps.push_back(Clock::now());
    const long step = static_cast<const df::EventStep*>(p_e)->getStepCount();
    if (step == 5) {
      df::EventKeyboard press(df::Keyboard::F1, df::KEY_PRESSED);
      df::InputManager::getInstance().onEvent(&press);
    }
    if (step >= FRAMES) {
      m_characters = df::WorldManager::getInstance().objectsOfType("Character").getCount();
      df::GameManager::getInstance().setGameOver();
    }
    return 1;
  }

 private:
  std::vector<Clock::time_point>& m_stamps;
  int& m_characters;  // cats in the world at the end: 2 shows the match was on
};

// Runs the game for FRAMES frames on the given front end; fills the intervals in milliseconds.
bool play(df::FrontEnd front_end, std::vector<double>& intervals, int& characters, std::string& error) {
  const std::string folder = benchsupport::makeWorkFolder();
  std::filesystem::copy(std::string(POUNCE_FIXTURES_DIR) + "/game", folder,
                        std::filesystem::copy_options::recursive);
  df::Config config;
  df::GameManager& game = df::GameManager::getInstance();
  if (game.startUp(config, std::move(front_end)) != 0) {
    game.shutDown();
    benchsupport::removeWorkFolder(folder);
    error = "the engine did not start (see dragonfly.log)";
    return false;
  }
  std::vector<Clock::time_point> stamps;
  stamps.reserve(FRAMES + 10);
  loadResources();
  populateWorld();
  new StepRecorder(stamps, characters);
  game.run();
  game.shutDown();
  benchsupport::removeWorkFolder(folder);
  for (size_t i = 1; i < stamps.size(); ++i)
    intervals.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
  return !intervals.empty();
}

void report(benchmark::State& state, std::vector<double> intervals, int characters) {
  state.counters["characters"] = characters;
  std::sort(intervals.begin(), intervals.end());
  const auto at = [&](double q) { return intervals[static_cast<size_t>(q * (intervals.size() - 1))]; };
  state.counters["frames"] = static_cast<double>(intervals.size() + 1);
  state.counters["median_ms"] = at(0.5);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = intervals.back();
  state.counters["min_ms"] = intervals.front();
  state.counters["frame_time_ms"] = 33;
}

void BM_FrameIntervalsWindow(benchmark::State& state) {
  std::string reason;
  if (!benchsupport::haveDisplay(reason)) {
    state.SkipWithError(("no display for the window: " + reason).c_str());
    return;
  }
  std::vector<double> intervals;
  int characters = 0;
  for (auto _ : state) {
    intervals.clear();
    if (!play(df::makeSfmlFrontEnd(), intervals, characters, reason)) {
      state.SkipWithError(reason.c_str());
      return;
    }
  }
  report(state, intervals, characters);
}
BENCHMARK(BM_FrameIntervalsWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// A pseudo-terminal of 100x30 cells stands in for standard input and output while the game
// runs; a thread reads what the game writes to it, as a terminal would.
void BM_FrameIntervalsTerminal(benchmark::State& state) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 100;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("cannot open a pseudo-terminal");
    return;
  }
  std::atomic<bool> stop{false};
  std::atomic<long> bytes{0};
  std::thread reader([&] {
    char buffer[65536];
    pollfd fd{master, POLLIN, 0};
    while (!stop) {
      if (poll(&fd, 1, 50) <= 0) continue;
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      bytes += got;
    }
  });
  std::fflush(stdout);
  const int saved_in = dup(0), saved_out = dup(1);
  dup2(slave, 0);
  dup2(slave, 1);
  std::vector<double> intervals;
  std::string reason;
  bool played = true;
  int characters = 0;
  for (auto _ : state) {
    intervals.clear();
    played = play(df::makeTerminalFrontEnd(std::make_unique<df::SfmlAudio>()), intervals, characters, reason);
  }
  std::fflush(stdout);
  dup2(saved_in, 0);
  dup2(saved_out, 1);
  close(saved_in);
  close(saved_out);
  stop = true;
  reader.join();
  close(slave);
  close(master);
  if (!played) {
    state.SkipWithError(reason.c_str());
    return;
  }
  report(state, intervals, characters);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / (intervals.size() + 1);
}
BENCHMARK(BM_FrameIntervalsTerminal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
