// A uniform grid over world cells that finds the objects whose boxes may touch a box.
// Used by the world manager so a move tests only nearby objects instead of every one.
#ifndef DF_SPATIAL_GRID_H
#define DF_SPATIAL_GRID_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "df/Box.h"

namespace df {

class Object;

class SpatialGrid {
 public:
  // cell_size is a power of two so that dividing by it is exact.
  explicit SpatialGrid(float cell_size = 4.0f);

  // Files (or re-files) the object under the box, in world coordinates.
  void place(Object* p_o, const Box& world_box);
  void remove(Object* p_o);
  void clear();
  bool holds(const Object* p_o) const;

  // Appends every filed object whose cells meet the box's cells (a superset of the objects
  // whose boxes touch it), each once, sorted by object id.
  void candidates(const Box& world_box, std::vector<Object*>& out) const;

 private:
  struct Range {
    int x0, y0, x1, y1;
    bool wide;  // too large or too far out for the cells: kept in m_wide instead
  };
  Range rangeOf(const Box& box) const;
  static std::int64_t key(int cx, int cy);
  void unfile(Object* p_o, const Range& r);

  float m_cell;
  std::unordered_map<const Object*, Range> m_where;
  std::unordered_map<std::int64_t, std::vector<Object*>> m_cells;
  std::vector<Object*> m_wide;
};

}  // namespace df

#endif
