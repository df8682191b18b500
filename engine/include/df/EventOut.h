// "df::out": the object's box has left the world's boundary entirely during a move.
// Delivered to that object only, without any registration.
#ifndef DF_EVENT_OUT_H
#define DF_EVENT_OUT_H

#include "df/Event.h"

namespace df {

extern const std::string OUT_EVENT;  // "df::out"

class EventOut : public Event {
 public:
  EventOut();
};

}  // namespace df

#endif
