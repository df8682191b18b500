// Orders the runs of changed cells a frame writes so that the cursor moves between them cost
// few bytes: an open path through all of them from where the cursor is, found heuristically.
#ifndef DF_TERMINAL_RUN_ORDER_H
#define DF_TERMINAL_RUN_ORDER_H

#include <vector>

namespace df {

class RunOrder {
 public:
  // `count` runs; `costs` holds (count + 1) rows of count entries: row i < count the cost of
  // going from the end of run i to the start of each run, row count from the cursor's place
  // before the first. Costs may differ by direction. Returns every run once, in the order
  // found: nearest first, then stretches of up to three runs moved to where they cost less.
  static std::vector<int> shortest(const std::vector<int>& costs, int count);
};

}  // namespace df

#endif
