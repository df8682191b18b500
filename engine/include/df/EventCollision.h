// "df::collision": object 1 moved (or tried to move) into object 2 at the given position.
// Delivered to both objects, the mover first, without any registration.
#ifndef DF_EVENT_COLLISION_H
#define DF_EVENT_COLLISION_H

#include "df/Event.h"
#include "df/Vector.h"

namespace df {

class Object;

extern const std::string COLLISION_EVENT;  // "df::collision"

class EventCollision : public Event {
 public:
  EventCollision();
  EventCollision(Object* p_o1, Object* p_o2, Vector position);

  Object* getObject1() const;  // the mover
  void setObject1(Object* p_o1);
  Object* getObject2() const;  // the object moved into
  void setObject2(Object* p_o2);
  Vector getPosition() const;  // where the mover was going
  void setPosition(Vector position);

 private:
  Vector m_pos;
  Object* m_p_obj1;
  Object* m_p_obj2;
};

}  // namespace df

#endif
