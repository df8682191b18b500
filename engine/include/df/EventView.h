// "df::view": sets (or, with delta, adds to) the value of the view objects whose label is the tag.
// Delivered by the world manager to the view objects registered for it.
#ifndef DF_EVENT_VIEW_H
#define DF_EVENT_VIEW_H

#include "df/Event.h"

namespace df {

extern const std::string VIEW_EVENT;  // "df::view"

class EventView : public Event {
 public:
  EventView();
  EventView(std::string tag, int value, bool delta);

  void setTag(std::string tag);
  std::string getTag() const;
  void setValue(int value);
  int getValue() const;
  void setDelta(bool delta);
  bool getDelta() const;

 private:
  std::string m_tag;
  int m_value;
  bool m_delta;
};

}  // namespace df

#endif
