// A uniform grid over the world's boundary that finds the objects whose boxes touch a box.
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

  // The cells cover this box; anything beyond it is filed in the nearest edge cells.
  // Re-files every object already placed.
  void setArea(const Box& area);

  // Files (or re-files) the object under its world box, keeping the box's edges for queries.
  void place(Object* p_o, int id, const Box& world_box);
  void remove(Object* p_o);
  void clear();

  // Sets `out` to every filed object other than `except` whose box touches the box (touching
  // edges count, as in Box::intersects), once each, by increasing id.
  void touching(const Box& world_box, const Object* except, std::vector<Object*>& out) const;

 private:
  struct Range {
    int x0, y0, x1, y1;
    bool wide;  // too many cells, or not a finite box: kept in m_wide instead
  };
  // What a query reads for every candidate, kept apart and small so the candidates stay in cache.
  struct Edges {
    float x0, y0, x1, y1;  // the box's edges, computed as Box::intersects does
    int first_column, first_row;  // the range's first cell, to report each object once
  };
  struct Entry {
    Object* object;  // null while the slot is free
    int id;
    Range range;
  };
  Range rangeOf(float x0, float y0, float x1, float y1) const;
  int column(float x) const;
  int row(float y) const;
  void unfile(std::uint32_t slot);
  void file(std::uint32_t slot);

  float m_cell;
  float m_left = 0, m_top = 0;
  int m_columns = 1, m_rows = 1;
  std::vector<Entry> m_entries;  // slots, reused through m_free
  std::vector<Edges> m_edges;    // by slot, as m_entries
  std::vector<std::uint32_t> m_free;
  std::unordered_map<const Object*, std::uint32_t> m_slot_of;
  std::vector<std::vector<std::uint32_t>> m_cells;  // m_rows x m_columns, row by row
  std::vector<std::uint32_t> m_wide;
  // Query scratch: candidate slots, then (id, slot) keys of the hits. Never shrunk.
  mutable std::vector<std::uint32_t> m_candidates;
  mutable std::vector<std::uint64_t> m_keys;
};

}  // namespace df

#endif
