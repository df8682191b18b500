// "df::view": sets or adds to the value of the view objects labelled with its tag.
// Sent through the world manager to the view objects registered for it.
#include "df/EventView.h"

#include <utility>

namespace df {

const std::string VIEW_EVENT = "df::view";

EventView::EventView() : m_tag(), m_value(0), m_delta(false) { setType(VIEW_EVENT); }

EventView::EventView(std::string tag, int value, bool delta) : m_tag(std::move(tag)), m_value(value), m_delta(delta) {
  setType(VIEW_EVENT);
}

void EventView::setTag(std::string tag) { m_tag = std::move(tag); }
std::string EventView::getTag() const { return m_tag; }
void EventView::setValue(int value) { m_value = value; }
int EventView::getValue() const { return m_value; }
void EventView::setDelta(bool delta) { m_delta = delta; }
bool EventView::getDelta() const { return m_delta; }

}  // namespace df
