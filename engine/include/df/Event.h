// The base of every event: a type string by which handlers dispatch.
// Events are plain local values, delivered by direct calls and then destroyed.
#ifndef DF_EVENT_H
#define DF_EVENT_H

#include <string>

namespace df {

const std::string UNDEFINED_EVENT = "df::undefined";

class Event {
 public:
  Event();
  virtual ~Event();

  void setType(std::string type);
  const std::string& getType() const;

 protected:
  // The engine's own events start with their type: one copy, where Event() and setType make two.
  explicit Event(const std::string& type);

 private:
  std::string m_event_type;
};

}  // namespace df

#endif
