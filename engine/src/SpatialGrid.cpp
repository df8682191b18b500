// Buckets objects by the grid cells their closed boxes cover, so touching boxes always share a cell;
// boxes too big or too far out for cells go to one list that every query scans.
#include "SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace df {

namespace {
const long kMaxCellsPerBox = 256;
const float kFarAway = 1.0e7f;

bool usable(float v) { return std::isfinite(v) && std::fabs(v) < kFarAway; }
}  // namespace

void SpatialGrid::setEdges(Entry& entry, const Box& box) {
  entry.x0 = box.getCorner().getX();
  entry.y0 = box.getCorner().getY();
  entry.x1 = entry.x0 + box.getHorizontal();
  entry.y1 = entry.y0 + box.getVertical();
}

SpatialGrid::SpatialGrid(float cell_size) : m_cell(cell_size) {}

std::int64_t SpatialGrid::key(int cx, int cy) {
  std::uint64_t high = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32;
  return static_cast<std::int64_t>(high | static_cast<std::uint32_t>(cy));
}

SpatialGrid::Range SpatialGrid::rangeOf(const Box& box) const {
  float x0 = box.getCorner().getX(), y0 = box.getCorner().getY();
  float x1 = x0 + box.getHorizontal(), y1 = y0 + box.getVertical();
  Range r{0, 0, 0, 0, true};
  if (!usable(x0) || !usable(y0) || !usable(x1) || !usable(y1) || x1 < x0 || y1 < y0) return r;
  r.x0 = static_cast<int>(std::floor(x0 / m_cell));
  r.y0 = static_cast<int>(std::floor(y0 / m_cell));
  r.x1 = static_cast<int>(std::floor(x1 / m_cell));
  r.y1 = static_cast<int>(std::floor(y1 / m_cell));
  long cells = static_cast<long>(r.x1 - r.x0 + 1) * static_cast<long>(r.y1 - r.y0 + 1);
  r.wide = cells > kMaxCellsPerBox;
  return r;
}

void SpatialGrid::unfile(const Entry* p_entry) {
  const Range& r = p_entry->range;
  if (r.wide) {
    auto it = std::find(m_wide.begin(), m_wide.end(), p_entry);
    if (it != m_wide.end()) m_wide.erase(it);
    return;
  }
  for (int cy = r.y0; cy <= r.y1; ++cy) {
    for (int cx = r.x0; cx <= r.x1; ++cx) {
      auto cell = m_cells.find(key(cx, cy));
      if (cell == m_cells.end()) continue;
      std::vector<const Entry*>& list = cell->second;
      auto it = std::find(list.begin(), list.end(), p_entry);
      if (it != list.end()) {
        *it = list.back();
        list.pop_back();
      }
      if (list.empty()) m_cells.erase(cell);
    }
  }
}

void SpatialGrid::file(const Entry* p_entry) {
  const Range& r = p_entry->range;
  if (r.wide) {
    m_wide.push_back(p_entry);
    return;
  }
  for (int cy = r.y0; cy <= r.y1; ++cy) {
    for (int cx = r.x0; cx <= r.x1; ++cx) m_cells[key(cx, cy)].push_back(p_entry);
  }
}

void SpatialGrid::place(Object* p_o, int id, const Box& world_box) {
  Range r = rangeOf(world_box);
  auto found = m_where.find(p_o);
  if (found == m_where.end()) {
    Entry& entry = m_where[p_o];
    entry = Entry{p_o, id, 0, 0, 0, 0, r};
    setEdges(entry, world_box);
    file(&entry);
    return;
  }
  Entry& entry = found->second;
  setEdges(entry, world_box);
  const Range& old = entry.range;
  bool same_cells = old.wide == r.wide &&
                    (r.wide || (old.x0 == r.x0 && old.y0 == r.y0 && old.x1 == r.x1 && old.y1 == r.y1));
  if (same_cells) return;
  unfile(&entry);
  entry.range = r;
  file(&entry);
}

void SpatialGrid::remove(Object* p_o) {
  auto found = m_where.find(p_o);
  if (found == m_where.end()) return;
  unfile(&found->second);
  m_where.erase(found);
}

void SpatialGrid::clear() {
  m_where.clear();
  m_cells.clear();
  m_wide.clear();
}

bool SpatialGrid::holds(const Object* p_o) const { return m_where.count(p_o) != 0; }

void SpatialGrid::touching(const Box& world_box, const Object* except,
                           std::vector<std::pair<int, Object*>>& out) const {
  const float ax0 = world_box.getCorner().getX(), ay0 = world_box.getCorner().getY();
  const float ax1 = ax0 + world_box.getHorizontal(), ay1 = ay0 + world_box.getVertical();
  auto test = [&](const Entry* p_entry) {
    if (p_entry->object == except) return;
    if (ax0 <= p_entry->x1 && p_entry->x0 <= ax1 && ay0 <= p_entry->y1 && p_entry->y0 <= ay1) {
      out.emplace_back(p_entry->id, p_entry->object);
    }
  };
  for (const Entry* p_entry : m_wide) test(p_entry);
  Range r = rangeOf(world_box);
  if (r.wide) {
    // A huge query box: test every filed object.
    for (const auto& item : m_where) {
      if (!item.second.range.wide) test(&item.second);
    }
    return;
  }
  for (int cy = r.y0; cy <= r.y1; ++cy) {
    for (int cx = r.x0; cx <= r.x1; ++cx) {
      auto cell = m_cells.find(key(cx, cy));
      if (cell == m_cells.end()) continue;
      for (const Entry* p_entry : cell->second) {
        // An entry filed in several of these cells is taken only in the first cell the two
        // ranges share, so each object is tested and reported once.
        const Range& e = p_entry->range;
        if (cx != std::max(r.x0, e.x0) || cy != std::max(r.y0, e.y0)) continue;
        test(p_entry);
      }
    }
  }
}

}  // namespace df
