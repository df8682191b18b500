// The game-over screen: the winner's picture, the arena cleared and the loser removed,
// the title music back; when it runs out it clears the match and brings the title screen back.
#ifndef POUNCE_GAME_OVER_H
#define POUNCE_GAME_OVER_H

#include <cstdint>

#include "df/ViewObject.h"

class GameOver : public df::ViewObject {
 public:
  explicit GameOver(int winner);
  ~GameOver() override;
  int eventHandler(const df::Event* p_e) override;
  int draw() override;
  void step();
  // time_to_live and winner (the display's own fields only in the checksum): its part of a
  // frame's checksum and of the trace.
  void fields(df::FieldSink& sink) const;

  int32_t time_to_live;
  int32_t winner;
};

#endif
