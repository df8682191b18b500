// Bytes written to the terminal by the renderer against ncurses, on the same recorded frames of
// a real game: a busy match in colour and in monochrome, the idle monochrome title, and the
// first full frame. Each benchmark reports both figures and their ratio (ours / ncurses), and
// ours again on a terminal with synchronized output, where a frame may carry its wrapper.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CursesPlayback.h"
#include "RecordedMatch.h"
#include "df/CellGrid.h"
#include "terminal/AnsiRenderer.h"

namespace {

using benchdata::PlaybackBytes;

// As in the game: its tab stops set when it took the terminal (a set-up string, like those of
// ncurses, counted in no frame); `sync` for a terminal with synchronized output (mode 2026),
// whose wrapper around a frame is counted in it.
PlaybackBytes playThroughRenderer(const std::vector<df::CellGrid>& frames, bool repeat, bool sync) {
  PlaybackBytes result;
  df::AnsiRenderer renderer;
  renderer.setRepeat(repeat);
  renderer.setTabStops(frames.empty() ? 0 : frames[0].getWidth());
  renderer.setSynchronizedOutput(sync);
  for (size_t i = 0; i < frames.size(); ++i) {
    std::string out = renderer.render(frames[i], df::BLACK);
    benchmark::DoNotOptimize(out.data());
    if (i == 0) {
      result.first = static_cast<double>(out.size());
    } else {
      result.later += static_cast<double>(out.size());
    }
  }
  return result;
}

enum Measure { LATER_FRAMES, FIRST_FRAME };

// Times the renderer over the frames; ncurses draws them once for the comparison.
void compare(benchmark::State& state, const std::vector<df::CellGrid>& frames, bool colour,
             Measure measure) {
  const bool repeat = state.range(0) != 0;
  PlaybackBytes ours;
  for (auto _ : state) ours = playThroughRenderer(frames, repeat, false);
  PlaybackBytes ours_sync = playThroughRenderer(frames, repeat, true);
  // Both sides get the same terminal: one that repeats characters, or one that does not
  // (tmux-256color: xterm-256color's moves, erases and shifts without the repeat).
  PlaybackBytes curses =
      benchdata::playThroughCurses(frames, colour, repeat ? "xterm-256color" : "tmux-256color");
  if (curses.first <= 0) {
    state.SkipWithError("ncurses has no terminfo entry for the terminal");
    return;
  }
  double per = measure == FIRST_FRAME ? 1.0 : static_cast<double>(frames.size() - 1);
  double our_bytes = (measure == FIRST_FRAME ? ours.first : ours.later) / per;
  double curses_bytes = (measure == FIRST_FRAME ? curses.first : curses.later) / per;
  state.counters["ours_bytes"] = our_bytes;
  state.counters["ncurses_bytes"] = curses_bytes;
  state.counters["ratio"] = our_bytes / curses_bytes;
  // ncurses never wraps a frame: a terminal with the mode gets our wrappers on top.
  double sync_bytes = (measure == FIRST_FRAME ? ours_sync.first : ours_sync.later) / per;
  state.counters["ours_sync_bytes"] = sync_bytes;
  state.counters["ratio_sync"] = sync_bytes / curses_bytes;
  state.SetLabel(measure == FIRST_FRAME ? "bytes of the first frame" : "bytes per frame");
}

void BM_ColourBusyMatch(benchmark::State& state) {
  compare(state, benchdata::recordedGame().match, true, LATER_FRAMES);
}

void BM_MonochromeBusyMatch(benchmark::State& state) {
  static const std::vector<df::CellGrid> frames =
      benchdata::monochrome(benchdata::recordedGame().match);
  compare(state, frames, false, LATER_FRAMES);
}

void BM_MonochromeIdleTitle(benchmark::State& state) {
  static const std::vector<df::CellGrid> frames =
      benchdata::monochrome(benchdata::recordedGame().title);
  compare(state, frames, false, LATER_FRAMES);
}

void BM_FirstFullFrame(benchmark::State& state) {
  compare(state, benchdata::recordedGame().match, true, FIRST_FRAME);
}

void BM_FirstFullFrameMonochrome(benchmark::State& state) {
  static const std::vector<df::CellGrid> frames =
      benchdata::monochrome(benchdata::recordedGame().match);
  compare(state, frames, false, FIRST_FRAME);
}

// Argument: 1 for a terminal that repeats a character (REP; the game finds out at start-up),
// 0 for one that does not.
BENCHMARK(BM_ColourBusyMatch)->Arg(1)->Arg(0);
BENCHMARK(BM_MonochromeBusyMatch)->Arg(1)->Arg(0);
BENCHMARK(BM_MonochromeIdleTitle)->Arg(1)->Arg(0);
BENCHMARK(BM_FirstFullFrame)->Arg(1)->Arg(0);
BENCHMARK(BM_FirstFullFrameMonochrome)->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
