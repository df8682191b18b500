// The order of the runs a frame writes: every run once, never dearer than nearest-first, nearly
// always the best where that can be known, and out of the trap nearest-first walks into.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "terminal/RunOrder.h"

namespace {

using df::RunOrder;

// Costs as RunOrder takes them: `count` rows from each run, then the row from the start.
struct Costs {
  int count;
  std::vector<int> table;
  int at(int from, int to) const { return table[static_cast<size_t>(from * count + to)]; }
};

int pathCost(const Costs& costs, const std::vector<int>& order) {
  int total = 0;
  int from = costs.count;
  for (int run : order) {
    total += costs.at(from, run);
    from = run;
  }
  return total;
}

std::vector<int> nearestFirst(const Costs& costs) {
  std::vector<int> order;
  std::vector<bool> used(static_cast<size_t>(costs.count), false);
  int from = costs.count;
  for (int step = 0; step < costs.count; ++step) {
    int best = -1;
    for (int j = 0; j < costs.count; ++j) {
      if (!used[static_cast<size_t>(j)] && (best < 0 || costs.at(from, j) < costs.at(from, best))) best = j;
    }
    used[static_cast<size_t>(best)] = true;
    order.push_back(best);
    from = best;
  }
  return order;
}

int bestPossible(const Costs& costs) {
  std::vector<int> order(static_cast<size_t>(costs.count));
  std::iota(order.begin(), order.end(), 0);
  int best = pathCost(costs, order);
  while (std::next_permutation(order.begin(), order.end())) best = std::min(best, pathCost(costs, order));
  return best;
}

void expectEveryRunOnce(const std::vector<int>& order, int count) {
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> all(static_cast<size_t>(count));
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(sorted, all);
}

TEST(RunOrder, VisitsEveryRunOnceAndNeverCostsMoreThanNearestFirst) {
  std::mt19937 random(41);
  int small = 0;
  int small_best = 0;
  for (int count = 0; count <= 14; ++count) {
    for (int trial = 0; trial < 20; ++trial) {
      Costs costs{count, std::vector<int>(static_cast<size_t>((count + 1) * count))};
      for (int& c : costs.table) c = std::uniform_int_distribution<int>(0, 12)(random);
      std::vector<int> order = RunOrder::shortest(costs.table, count);
      ASSERT_EQ(order.size(), static_cast<size_t>(count));
      expectEveryRunOnce(order, count);
      EXPECT_LE(pathCost(costs, order), pathCost(costs, nearestFirst(costs))) << count << "/" << trial;
      if (count <= 6) {
        ++small;
        if (pathCost(costs, order) == bestPossible(costs)) ++small_best;
      }
    }
  }
  // Small enough to know the best order: a heuristic, it finds it nearly always.
  EXPECT_GE(small_best * 10, small * 9) << small_best << " of " << small;
}

// Nearest first takes run 0, then 2, and is left with the dear way to 1; putting 1 first
// (or between) is cheaper, and the order found must be as cheap as the best.
TEST(RunOrder, LeavesTheTrapOfNearestFirst) {
  //                   to 0  1  2
  Costs costs{3, {/* from 0 */ 0, 5, 1,
                  /* from 1 */ 5, 0, 5,
                  /* from 2 */ 5, 10, 0,
                  /* start  */ 1, 5, 5}};
  ASSERT_GT(pathCost(costs, nearestFirst(costs)), bestPossible(costs));
  std::vector<int> order = RunOrder::shortest(costs.table, 3);
  expectEveryRunOnce(order, 3);
  EXPECT_EQ(pathCost(costs, order), bestPossible(costs));
}

}  // namespace
