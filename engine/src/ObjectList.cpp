// A plain list of object pointers in insertion order; copying it takes a snapshot.
// The list never owns or deletes the objects it holds.
#include "df/ObjectList.h"

#include <algorithm>

namespace df {

ObjectList::ObjectList() = default;

int ObjectList::insert(Object* p_o) {
  m_list.push_back(p_o);
  return 0;
}

int ObjectList::remove(Object* p_o) {
  auto it = std::find(m_list.begin(), m_list.end(), p_o);
  if (it == m_list.end()) return -1;
  m_list.erase(it);
  return 0;
}

void ObjectList::clear() { m_list.clear(); }
int ObjectList::getCount() const { return static_cast<int>(m_list.size()); }
bool ObjectList::isEmpty() const { return m_list.empty(); }

bool ObjectList::contains(const Object* p_o) const {
  return std::find(m_list.begin(), m_list.end(), p_o) != m_list.end();
}

Object* ObjectList::at(int index) const {
  if (index < 0 || index >= getCount()) return nullptr;
  return m_list[static_cast<size_t>(index)];
}

}  // namespace df
