// The "score" event: one point for the named player, sent by a stomping cat
// to the score displays and destroyed when delivery returns.
#ifndef POUNCE_EVENT_SCORE_H
#define POUNCE_EVENT_SCORE_H

#include <string>

#include "df/Event.h"

const std::string SCORE_EVENT = "score";

class EventScore : public df::Event {
 public:
  explicit EventScore(int player);
  ~EventScore() override;
  int getPlayer() const;

  int player;
};

#endif
