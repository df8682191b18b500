// Bytes per frame of the terminal renderer on a match-like scene (two moving figures and a
// shot over a static arena of platforms and walls) against a full redraw of every cell.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "df/CellGrid.h"
#include "terminal/AnsiRenderer.h"

namespace {

// Builds one fixed list of 300 frames and plays it through AnsiRenderer, adding up the lengths of
// the strings render returns. makeFrames draws the same arena into every grid, then the figures,
// the shot and the score text over it. One benchmark lets the renderer carry its picture from
// frame to frame, so it measures differences; the other calls invalidate before each render, so it
// measures whole screens. Both count frames 1 to 299, which keeps their averages comparable, and
// each timing pass starts with a new renderer, so no pass inherits the last screen of the one
// before.
const int WIDTH = 80;
const int HEIGHT = 24;
const int FRAMES = 300;

void drawText(df::CellGrid& grid, int x, int y, const std::string& text, df::Color color) {
  for (size_t i = 0; i < text.size(); ++i)
    grid.set(x + static_cast<int>(i), y, df::Cell{text[i], color});
}

void drawArena(df::CellGrid& grid) {
  // Each entry is row, first column, last column, with both ends drawn: {5, 20, 70} puts 51 cells
  // on row 5.
  const int platforms[][3] = {{5, 20, 70},  {10, 8, 24},  {10, 56, 72}, {14, 30, 50},
                              {17, 10, 26}, {17, 54, 70}, {7, 34, 46}};
  for (const auto& p : platforms) {
    for (int x = p[1]; x <= p[2]; ++x) grid.set(x, p[0], df::Cell{'=', df::GREEN});
  }
  for (int y = 0; y < HEIGHT - 1; ++y) {
    grid.set(0, y, df::Cell{'|', df::YELLOW});
    grid.set(WIDTH - 1, y, df::Cell{'|', df::YELLOW});
  }
  // Drawn after the walls, so '#' replaces '|' in both corners of row 22; row 23 stays free for
  // the score text.
  for (int x = 0; x < WIDTH; ++x) grid.set(x, HEIGHT - 2, df::Cell{'#', df::YELLOW});
}

// A figure 3 cells wide and 2 high, its top-left at (x, y).
void drawFigure(df::CellGrid& grid, int x, int y, df::Color color) {
  drawText(grid, x, y, "/\\_", color);
  drawText(grid, x, y + 1, "(o)", color);
}

// Walks from low to high and back, one step per t, with a period of twice the span. bounce(80, 2,
// 74) has span 72 and phase 80, past the turn, so it gives 2 + 144 - 80 = 66. high must be above
// low, or the modulo divides by zero, and t must not be negative.
int bounce(int t, int low, int high) {
  int span = high - low;
  int phase = t % (2 * span);
  return low + (phase < span ? phase : 2 * span - phase);
}

std::vector<df::CellGrid> makeFrames() {
  std::vector<df::CellGrid> frames;
  for (int t = 0; t < FRAMES; ++t) {
    df::CellGrid grid(WIDTH, HEIGHT);
    drawArena(grid);
    drawFigure(grid, bounce(t, 2, 74), 15, df::CYAN);
    // Dividing t slows this figure to one column every second frame and one row every third. Its
    // lower row reaches 13 at most, so it never overlaps the first figure on rows 15 and 16.
    drawFigure(grid, bounce(t / 2, 30, 70), bounce(t / 3, 1, 12), df::RED);
    // Shown for 20 frames, then gone for 20, so the scene also has a glyph that appears and
    // vanishes.
    if (t % 40 < 20) drawText(grid, bounce(t * 3, 2, 76), 12, "-", df::MAGENTA);
    drawText(grid, 2, HEIGHT - 1, "Player 1: " + std::to_string(t / 60), df::CYAN);
    drawText(grid, 60, HEIGHT - 1, "Player 2: " + std::to_string(t / 90), df::RED);
    frames.push_back(grid);
  }
  return frames;
}

void BM_ChangedCellsOnly(benchmark::State& state) {
  std::vector<df::CellGrid> frames = makeFrames();
  double bytes = 0;
  double rendered = 0;
  for (auto _ : state) {
    df::AnsiRenderer renderer;
    renderer.setTabStops(WIDTH);  // as the game sets them on taking the terminal
    renderer.render(frames[0], df::BLACK);  // the first, full frame is not counted
    for (size_t i = 1; i < frames.size(); ++i) {
      std::string out = renderer.render(frames[i], df::BLACK);
      bytes += static_cast<double>(out.size());
      benchmark::DoNotOptimize(out.data());
    }
    rendered += static_cast<double>(frames.size() - 1);
  }
  state.counters["bytes_per_frame"] = bytes / rendered;
  state.counters["frames"] = benchmark::Counter(rendered, benchmark::Counter::kIsRate);
  // The same frames drawn in full, for comparison.
  double full = 0;
  // One pass outside the timed loop is enough, since only the byte count is wanted here.
  df::AnsiRenderer reference;
  reference.setTabStops(WIDTH);
  for (size_t i = 1; i < frames.size(); ++i) {
    reference.invalidate();
    full += static_cast<double>(reference.render(frames[i], df::BLACK).size());
  }
  state.counters["full_redraw_bytes_per_frame"] = full / static_cast<double>(frames.size() - 1);
  state.counters["share_of_full_redraw"] =
      (bytes / rendered) / (full / static_cast<double>(frames.size() - 1));
}

void BM_FullRedrawEveryFrame(benchmark::State& state) {
  std::vector<df::CellGrid> frames = makeFrames();
  double bytes = 0;
  double rendered = 0;
  for (auto _ : state) {
    df::AnsiRenderer renderer;
    renderer.setTabStops(WIDTH);
    for (size_t i = 1; i < frames.size(); ++i) {
      renderer.invalidate();
      std::string out = renderer.render(frames[i], df::BLACK);
      bytes += static_cast<double>(out.size());
      benchmark::DoNotOptimize(out.data());
    }
    rendered += static_cast<double>(frames.size() - 1);
  }
  // Both sums run over all timing passes, so the quotient does not depend on how many passes the
  // library chooses.
  state.counters["bytes_per_frame"] = bytes / rendered;
  state.counters["frames"] = benchmark::Counter(rendered, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ChangedCellsOnly);
BENCHMARK(BM_FullRedrawEveryFrame);

}  // namespace

BENCHMARK_MAIN();
