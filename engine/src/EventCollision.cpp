// "df::collision": the mover, the object it moved into, and where the mover was going.
// The world manager hands the same event to both objects.
#include "df/EventCollision.h"

namespace df {

const std::string COLLISION_EVENT = "df::collision";

EventCollision::EventCollision() : Event(COLLISION_EVENT), m_pos(), m_p_obj1(nullptr), m_p_obj2(nullptr) {}

EventCollision::EventCollision(Object* p_o1, Object* p_o2, Vector position)
    : Event(COLLISION_EVENT), m_pos(position), m_p_obj1(p_o1), m_p_obj2(p_o2) {}

Object* EventCollision::getObject1() const { return m_p_obj1; }
void EventCollision::setObject1(Object* p_o1) { m_p_obj1 = p_o1; }
Object* EventCollision::getObject2() const { return m_p_obj2; }
void EventCollision::setObject2(Object* p_o2) { m_p_obj2 = p_o2; }
Vector EventCollision::getPosition() const { return m_pos; }
void EventCollision::setPosition(Vector position) { m_pos = position; }

}  // namespace df
