// The base of the engine's managers: start-up state, a type name, and event interests.
// A delivery goes, in registration order, to the objects registered when it starts that are
// still registered and active when their turn comes; ones registered meanwhile wait for the next.
#ifndef DF_MANAGER_H
#define DF_MANAGER_H

#include <string>
#include <vector>

namespace df {

class Event;
class Object;

const int MAX_EVENTS = 100;  // event types one manager keeps interests for

class Manager {
 public:
  Manager();
  virtual ~Manager();

  std::string getType() const;
  virtual int startUp();  // 0 on success
  virtual void shutDown();
  bool isStarted() const;

  // Calls eventHandler on every active object registered for the event's type.
  // Returns the number of objects the event was delivered to.
  int onEvent(const Event* p_event) const;

  // 0, or -1 (with a log line) for an event type not valid here or a full table.
  int registerInterest(Object* p_o, const std::string& event_type);
  int unregisterInterest(Object* p_o, const std::string& event_type);
  // Event types this manager accepts interests for.
  virtual bool isValid(const std::string& event_type) const;

 protected:
  void setType(std::string type);

 private:
  friend class SavedState;
  struct Interest {
    std::string event_type;
    const std::string* p_type;  // Event::canonicalType(event_type): what deliveries compare
    std::vector<Object*> objects;
  };
  std::string m_type;
  bool m_is_started;
  std::vector<Interest> m_interests;
};

}  // namespace df

#endif
