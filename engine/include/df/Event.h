// The base of every event: a type string by which handlers dispatch.
// Events are plain local values, delivered by direct calls and then destroyed.
#ifndef DF_EVENT_H
#define DF_EVENT_H

#include <string>

namespace df {

extern const std::string UNDEFINED_EVENT;  // "df::undefined"

class Event {
 public:
  Event();
  virtual ~Event();
  void setType(const std::string& type);
  const std::string& getType() const;
  // Whether the event is of that type. Quick for the engine's type constants and for any type
  // getType() gave: each is the one copy of its text that events of that type refer to.
  bool isType(const std::string& type) const { return m_p_type == &type || *m_p_type == type; }
  // The one copy of a type's text (for the engine's types, its constant); made on first use.
  static const std::string& canonicalType(const std::string& type);

 protected:
  // The engine's own events start with their type, which must be one of the engine's type
  // constants: those are their own canonical copies, so no look-up is needed.
  explicit Event(const std::string& type);

 private:
  const std::string* m_p_type;  // canonical: events of one type point at the same string
};

}  // namespace df

#endif
