// The cost of presenting one 80x24 frame in the window: with nothing changed, with a typical
// match's worth of changed cells, and with every cell changed. Rebuild plus one draw call plus swap.
#include <benchmark/benchmark.h>

#include "BenchDisplay.h"
#include "df/CellGrid.h"
#include "df/Config.h"
#include "sfml/SfmlWindow.h"

namespace {

// Two frames that differ in `changed` cells, spread over the grid.
void makeFrames(int changed, df::CellGrid& a, df::CellGrid& b) {
  a.resize(80, 24);
  b.resize(80, 24);
  for (int i = 0; i < 80 * 24; ++i) {
    const int x = i % 80, y = i / 80;
    const df::Cell cell{static_cast<char>('!' + i % 90), static_cast<df::Color>(1 + i % 7)};
    a.set(x, y, cell);
    b.set(x, y, cell);
  }
  for (int i = 0; i < changed; ++i) {
    const int at = (i * 7919) % (80 * 24);  // a prime stride visits every cell once
    b.set(at % 80, at / 80, df::Cell{'#', df::YELLOW});
  }
}

void BM_WindowPresent(benchmark::State& state) {
  std::string reason;
  if (!benchsupport::haveDisplay(reason)) {
    state.SkipWithError(("no display for the window: " + reason).c_str());
    return;
  }
  const std::string folder = benchsupport::makeWorkFolder();
  df::Config config;
  config.window_title = "bench window";
  df::SfmlWindow window;
  std::string error;
  if (window.open(config, error) != 0) {
    benchsupport::removeWorkFolder(folder);
    state.SkipWithError(error.c_str());
    return;
  }
  df::CellGrid a, b;
  makeFrames(static_cast<int>(state.range(0)), a, b);
  window.present(a);
  bool flip = false;
  long rebuilt = 0;
  for (auto _ : state) {
    window.present(flip ? a : b);
    rebuilt += window.getCellsRebuilt();
    flip = !flip;
  }
  state.counters["cells_rebuilt_per_frame"] =
      benchmark::Counter(static_cast<double>(rebuilt) / static_cast<double>(state.iterations()));
  window.close();
  benchsupport::removeWorkFolder(folder);
}
BENCHMARK(BM_WindowPresent)->Arg(0)->Arg(150)->Arg(80 * 24)->Unit(benchmark::kMicrosecond);

}  // namespace
