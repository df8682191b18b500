// Removes every object of a match in one deletion pass, the title screen aside. Objects that
// destructors make as they go (a knocked-out cat's respawn marker, the marker's new cat) are
// found by a further clearer queued behind them, so nothing of the match outlives the pass.
#ifndef POUNCE_MATCH_CLEARER_H
#define POUNCE_MATCH_CLEARER_H

#include "df/Object.h"

class MatchClearer : public df::Object {
 public:
  // Switches off and marks for deletion everything of the match, then this clearer last.
  MatchClearer();
  ~MatchClearer() override;

 private:
  // Cats are frozen first, so they leave no death effect; returns how many were marked.
  int markMatch();
};

#endif
