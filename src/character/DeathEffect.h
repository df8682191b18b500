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

  int time_to_live;
  int player;
};

#endif
