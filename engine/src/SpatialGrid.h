// A uniform grid over world cells that finds the objects whose boxes touch a box.
// Used by the world manager so a move tests only nearby objects instead of every one.
#ifndef DF_SPATIAL_GRID_H
#define DF_SPATIAL_GRID_H

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "df/Box.h"

namespace df {

class Object;

class SpatialGrid {
 public:
  // cell_size is a power of two so that dividing by it is exact.
  explicit SpatialGrid(float cell_size = 4.0f);

  // Files (or re-files) the object under its world box; the box is kept for the tests.
  void place(Object* p_o, int id, const Box& world_box);
  void remove(Object* p_o);
  void clear();
  bool holds(const Object* p_o) const;

  // Appends (id, object), once each, for every filed object other than `except` whose box touches
  // the box (touching edges count, as in Box::intersects). Unordered.
  void touching(const Box& world_box, const Object* except, std::vector<std::pair<int, Object*>>& out) const;

 private:
  struct Range {
    int x0, y0, x1, y1;
    bool wide;  // too large or too far out for the cells: kept in m_wide instead
  };
  struct Entry {
    Object* object;
    int id;
    float x0, y0, x1, y1;  // the box's edges, computed as Box::intersects does
    Range range;
  };
  Range rangeOf(const Box& box) const;
  static void setEdges(Entry& entry, const Box& box);
  static std::int64_t key(int cx, int cy);
  void unfile(const Entry* p_entry);
  void file(const Entry* p_entry);

  float m_cell;
  // Entries live in the map's nodes, which never move, so the cells can point at them.
  std::unordered_map<const Object*, Entry> m_where;
  std::unordered_map<std::int64_t, std::vector<const Entry*>> m_cells;
  std::vector<const Entry*> m_wide;
};

}  // namespace df

#endif
