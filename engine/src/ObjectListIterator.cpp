// Walks its own copy of a list, so objects added or removed meanwhile do not upset the walk.
// The copy is taken when the iterator is made.
#include "df/ObjectListIterator.h"

#include <cstddef>

#include "df/ObjectList.h"

namespace df {

ObjectListIterator::ObjectListIterator(const ObjectList* p_list) : m_snapshot(), m_index(0) {
  if (p_list != nullptr) m_snapshot = p_list->m_list;
}

void ObjectListIterator::first() { m_index = 0; }

void ObjectListIterator::next() {
  if (m_index < static_cast<int>(m_snapshot.size())) ++m_index;
}

bool ObjectListIterator::isDone() const { return m_index >= static_cast<int>(m_snapshot.size()); }

Object* ObjectListIterator::currentObject() const {
  if (isDone()) return nullptr;
  return m_snapshot[static_cast<std::size_t>(m_index)];
}

}  // namespace df
