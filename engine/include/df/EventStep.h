// "df::step": sent once a frame, after drawing, to every active object registered for it.
// Carries the number of the frame (counted from 1).
#ifndef DF_EVENT_STEP_H
#define DF_EVENT_STEP_H

#include "df/Event.h"

namespace df {

extern const std::string STEP_EVENT;  // "df::step"

class EventStep : public Event {
 public:
  EventStep();
  explicit EventStep(long step_count);

  void setStepCount(long step_count);
  long getStepCount() const;

 private:
  long m_step_count;
};

}  // namespace df

#endif
