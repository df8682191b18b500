// One player's score display: counts the score events naming its player and
// starts the game-over screen when the count reaches the winning score.
#ifndef POUNCE_POINTS_H
#define POUNCE_POINTS_H

#include "df/ViewObject.h"

class Points : public df::ViewObject {
 public:
  explicit Points(int player);
  ~Points() override;
  int eventHandler(const df::Event* p_e) override;
  // Places, labels and colours the display for player 1 or 2 (1); -1 for any other number.
  int setPlayer(int player);
  // player and winning_score, then the display's (value, label, color, location): its part of
  // a frame's checksum and of the trace.
  void fields(df::FieldSink& sink) const;

  int player;
  int winning_score;
};

#endif
