// Walks a snapshot of an ObjectList taken when the iterator is made:
// changes to the list while walking do not disturb the walk.
#ifndef DF_OBJECT_LIST_ITERATOR_H
#define DF_OBJECT_LIST_ITERATOR_H

#include <vector>

namespace df {

class Object;
class ObjectList;

class ObjectListIterator {
 public:
  explicit ObjectListIterator(const ObjectList* p_list);

  void first();
  void next();
  bool isDone() const;
  Object* currentObject() const;  // nullptr when done

 private:
  std::vector<Object*> m_snapshot;
  int m_index;
};

}  // namespace df

#endif
