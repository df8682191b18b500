// A laser shot: placed beside its owner, plays its animation once, stuns every other cat
// it touches, and when it ends returns its owner to the state it had before firing.
#ifndef POUNCE_LASER_H
#define POUNCE_LASER_H

#include "df/Object.h"
#include "df/Vector.h"

class Character;

namespace df {
class EventCollision;
}

class Laser : public df::Object {
 public:
  Laser(Character* p_owner, df::Vector position, df::Vector direction);
  ~Laser() override;
  int eventHandler(const df::Event* p_e) override;

  void setOwner(Character* p_owner);
  // The owner while it is still in the world; nullptr once it is gone.
  Character* getOwner() const;
  void step();
  void handleCollision(const df::EventCollision* p_e);
  // Its own fields under their trace names, after the engine's: for a frame's checksum and
  // the trace (the owner by id, or null once gone).
  void fields(df::FieldSink& sink) const;

  float x_offset;
  float y_offset;
  int time_to_live;
  Character* owner;  // not owned; only used after checking owner_id
  int owner_id;      // the owner's object id, to tell whether it still exists
};

#endif
