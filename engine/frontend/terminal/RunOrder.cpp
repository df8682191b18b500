// Nearest-first path, then moving stretches of one to three runs elsewhere in it while that
// lowers the total (an "or-opt" pass), a few passes at most so a frame's cost stays bounded.
#include "terminal/RunOrder.h"

#include <cstddef>

namespace df {

namespace {

const int MAX_STRETCH = 6;
const int MAX_PASSES = 6;

}  // namespace

std::vector<int> RunOrder::shortest(const std::vector<int>& costs, int count) {
  std::vector<int> order;
  if (count <= 0) return order;
  const size_t n = static_cast<size_t>(count);
  // Cost from a (count: the start) to b; going nowhere (b == -1, past the path's end) is free.
  auto cost = [&](int a, int b) { return b < 0 ? 0 : costs[static_cast<size_t>(a) * n + static_cast<size_t>(b)]; };

  std::vector<char> used(n, 0);
  int at = count;
  for (int step = 0; step < count; ++step) {
    int best = -1;
    for (int j = 0; j < count; ++j) {
      if (!used[static_cast<size_t>(j)] && (best < 0 || cost(at, j) < cost(at, best))) best = j;
    }
    used[static_cast<size_t>(best)] = 1;
    order.push_back(best);
    at = best;
  }

  // Take out order[i .. i+len) and put it back between two other neighbours where the path
  // gets shorter; the stretch keeps its own direction.
  for (int pass = 0; pass < MAX_PASSES; ++pass) {
    bool improved = false;
    for (int len = 1; len <= MAX_STRETCH; ++len) {
      for (int i = 0; i + len <= count; ++i) {
        const int first = order[static_cast<size_t>(i)];
        const int last = order[static_cast<size_t>(i + len - 1)];
        const int before = i == 0 ? count : order[static_cast<size_t>(i - 1)];
        const int after = i + len < count ? order[static_cast<size_t>(i + len)] : -1;
        const int gain = cost(before, first) + cost(last, after) - cost(before, after);
        // Positions p in the path without the stretch: between rest[p - 1] (or the start) and rest[p].
        std::vector<int> rest(order.begin(), order.begin() + i);
        rest.insert(rest.end(), order.begin() + i + len, order.end());
        int best_p = -1;
        int best_delta = 0;
        for (size_t p = 0; p <= rest.size(); ++p) {
          if (p == static_cast<size_t>(i)) continue;  // where it was
          const int u = p == 0 ? count : rest[p - 1];
          const int v = p < rest.size() ? rest[p] : -1;
          const int delta = cost(u, first) + cost(last, v) - cost(u, v) - gain;
          if (delta < best_delta) {
            best_delta = delta;
            best_p = static_cast<int>(p);
          }
        }
        if (best_p < 0) continue;
        std::vector<int> stretch(order.begin() + i, order.begin() + i + len);
        rest.insert(rest.begin() + best_p, stretch.begin(), stretch.end());
        order = rest;
        improved = true;
      }
    }
    if (!improved) break;
  }
  return order;
}

}  // namespace df
