// The event base: only a type string, by which every handler dispatches.
// A fresh event has the type "df::undefined" until a subclass names it.
#include "df/Event.h"

#include <utility>

namespace df {

Event::Event() : m_event_type(UNDEFINED_EVENT) {}
Event::Event(const std::string& type) : m_event_type(type) {}
Event::~Event() = default;

void Event::setType(std::string type) { m_event_type = std::move(type); }
const std::string& Event::getType() const { return m_event_type; }

}  // namespace df
