// The managers' common part: started flag, type name and the table of event interests; onEvent
// delivers to a snapshot, skipping objects that went inactive or withdrew meanwhile.
#include "df/Manager.h"

#include <algorithm>
#include <utility>

#include "df/Event.h"
#include "df/LogManager.h"
#include "df/Object.h"

namespace df {

namespace {
// Counts every withdrawn interest, in any manager: while it stays unchanged during a delivery,
// every object of the snapshot is known to be still registered without searching for it.
unsigned long s_withdrawals = 0;
}  // namespace

Manager::Manager() : m_type("Manager"), m_is_started(false), m_interests() {}
Manager::~Manager() = default;

std::string Manager::getType() const { return m_type; }
void Manager::setType(std::string type) { m_type = std::move(type); }

int Manager::startUp() {
  m_is_started = true;
  return 0;
}

void Manager::shutDown() {
  if (!m_interests.empty()) ++s_withdrawals;
  m_interests.clear();
  m_is_started = false;
}

bool Manager::isStarted() const { return m_is_started; }

bool Manager::isValid(const std::string&) const { return true; }

int Manager::onEvent(const Event* p_event) const {
  if (p_event == nullptr) return 0;
  // Both sides are canonical copies of their type's text: the addresses tell.
  const std::string* p_type = &p_event->getType();
  const Interest* found = nullptr;
  for (const Interest& interest : m_interests) {
    if (interest.p_type == p_type) found = &interest;
  }
  if (found == nullptr) return 0;

  // The snapshot: on the stack for the usual few objects, so a delivery allocates nothing.
  const size_t count = found->objects.size();
  Object* few[16];
  std::vector<Object*> many;
  Object* const* snapshot = few;
  if (count <= sizeof few / sizeof few[0]) {
    std::copy(found->objects.begin(), found->objects.end(), few);
  } else {
    many = found->objects;
    snapshot = many.data();
  }
  const unsigned long withdrawals_at_start = s_withdrawals;
  int delivered = 0;
  for (size_t i = 0; i < count; ++i) {
    Object* p_o = snapshot[i];
    if (s_withdrawals != withdrawals_at_start) {
      // A handler withdrew interests (or deleted objects): check this one is still registered.
      const Interest* now = nullptr;
      for (const Interest& interest : m_interests) {
        if (interest.p_type == p_type) now = &interest;
      }
      if (now == nullptr) break;
      if (std::find(now->objects.begin(), now->objects.end(), p_o) == now->objects.end()) continue;
    }
    if (!p_o->isActive()) continue;
    p_o->eventHandler(p_event);
    ++delivered;
  }
  return delivered;
}

int Manager::registerInterest(Object* p_o, const std::string& event_type) {
  if (p_o == nullptr) return -1;
  if (!isValid(event_type)) {
    LogManager::getInstance().writeLog("Manager(%s)::registerInterest(): Event '%s' not valid for this Manager",
                                       m_type.c_str(), event_type.c_str());
    return -1;
  }
  for (Interest& interest : m_interests) {
    if (interest.event_type != event_type) continue;
    if (std::find(interest.objects.begin(), interest.objects.end(), p_o) == interest.objects.end()) {
      interest.objects.push_back(p_o);
    }
    return 0;
  }
  if (static_cast<int>(m_interests.size()) >= MAX_EVENTS) {
    LogManager::getInstance().writeLog("Manager(%s)::registerInterest(): Error! No room for event '%s' (%d types)",
                                       m_type.c_str(), event_type.c_str(), MAX_EVENTS);
    return -1;
  }
  m_interests.push_back(Interest{event_type, &Event::canonicalType(event_type), {p_o}});
  return 0;
}

int Manager::unregisterInterest(Object* p_o, const std::string& event_type) {
  for (size_t i = 0; i < m_interests.size(); ++i) {
    Interest& interest = m_interests[i];
    if (interest.event_type != event_type) continue;
    auto it = std::find(interest.objects.begin(), interest.objects.end(), p_o);
    if (it == interest.objects.end()) return -1;
    interest.objects.erase(it);
    ++s_withdrawals;
    if (interest.objects.empty()) m_interests.erase(m_interests.begin() + static_cast<long>(i));
    return 0;
  }
  return -1;
}

}  // namespace df
