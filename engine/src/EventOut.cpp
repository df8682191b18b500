// "df::out": sent to an object whose box has just left the world's boundary.
// It carries nothing beyond its type.
#include "df/EventOut.h"

namespace df {

const std::string OUT_EVENT = "df::out";

EventOut::EventOut() : Event(OUT_EVENT) {}

}  // namespace df
