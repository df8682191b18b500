// A list of object pointers in insertion order; copies are independent snapshots.
// The list owns nothing.
#ifndef DF_OBJECT_LIST_H
#define DF_OBJECT_LIST_H

#include <vector>

namespace df {

class Object;

class ObjectList {
 public:
  ObjectList();

  int insert(Object* p_o);  // 0
  int remove(Object* p_o);  // 0, or -1 when not held
  void clear();
  int getCount() const;
  bool isEmpty() const;
  bool contains(const Object* p_o) const;
  Object* at(int index) const;  // nullptr out of range

 private:
  std::vector<Object*> m_list;
  friend class ObjectListIterator;
};

}  // namespace df

#endif
