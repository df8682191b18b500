// The event base: its type is a pointer to the one copy of the type's text, so dispatching
// compares addresses. A fresh event has the type "df::undefined" until a subclass names it.
#include "df/Event.h"

#include <cassert>
#include <deque>

#include "df/EventCollision.h"
#include "df/EventKeyboard.h"
#include "df/EventOut.h"
#include "df/EventStep.h"
#include "df/EventView.h"

namespace df {

const std::string UNDEFINED_EVENT = "df::undefined";

const std::string& Event::canonicalType(const std::string& type) {
  static const std::string* const ENGINE_TYPES[] = {&STEP_EVENT, &KEYBOARD_EVENT, &COLLISION_EVENT,
                                                    &OUT_EVENT,  &VIEW_EVENT,     &UNDEFINED_EVENT};
  for (const std::string* p_known : ENGINE_TYPES) {
    if (*p_known == type) return *p_known;
  }
  // The game's own types (a few, made once each): a deque never moves what it holds.
  static std::deque<std::string> others;
  for (const std::string& known : others) {
    if (known == type) return known;
  }
  others.push_back(type);
  return others.back();
}

Event::Event() : m_p_type(&UNDEFINED_EVENT) {}
Event::Event(const std::string& type) : m_p_type(&type) {
  assert(&canonicalType(type) == &type && "an engine event is made with one of the engine's type constants");
}
Event::~Event() = default;
void Event::setType(const std::string& type) { m_p_type = &canonicalType(type); }
const std::string& Event::getType() const { return *m_p_type; }

}  // namespace df
