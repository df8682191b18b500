// "df::step": the once-a-frame tick that every game timer counts.
// Carries the number of the frame it belongs to.
#include "df/EventStep.h"

namespace df {

const std::string STEP_EVENT = "df::step";

EventStep::EventStep() : Event(STEP_EVENT), m_step_count(0) {}
EventStep::EventStep(long step_count) : Event(STEP_EVENT), m_step_count(step_count) {}

void EventStep::setStepCount(long step_count) { m_step_count = step_count; }
long EventStep::getStepCount() const { return m_step_count; }

}  // namespace df
