// The marker at a player's respawn point: plays its animation once,
// then its destructor brings the player's new cat into the world there.
#ifndef POUNCE_RESPAWN_H
#define POUNCE_RESPAWN_H

#include "df/Object.h"

class Respawn : public df::Object {
 public:
  explicit Respawn(int player);
  ~Respawn() override;
  int eventHandler(const df::Event* p_e) override;
  void step();
  // Its own fields under their trace names, after the engine's: for a frame's checksum and
  // the trace.
  void fields(df::FieldSink& sink) const;

  int time_to_live;
  int player;
};

#endif
