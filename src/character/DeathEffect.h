// The burst a knocked-out cat leaves where it was: plays its animation once,
// then its destructor puts the player's respawn marker in the world.
#ifndef POUNCE_DEATH_EFFECT_H
#define POUNCE_DEATH_EFFECT_H

#include "df/Object.h"

class DeathEffect : public df::Object {
 public:
  explicit DeathEffect(int player);
  ~DeathEffect() override;
  int eventHandler(const df::Event* p_e) override;
  void step();
  // Its own fields under their trace names, after the engine's: for a frame's checksum and
  // the trace.
  void fields(df::FieldSink& sink) const;

  int time_to_live;
  int player;
};

#endif
