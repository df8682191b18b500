// Buckets objects by the grid cells their boxes cover; boxes are closed, so a box whose edge
// lies on a cell border is filed in both neighbouring cells and touching boxes always share one.
// Boxes covering many cells, or with coordinates out of range, go to one list that every query scans.
#include "SpatialGrid.h"

#include <algorithm>
#include <cmath>

#include "df/Object.h"

namespace df {

namespace {
const int kMaxCellsPerBox = 256;
const float kFarAway = 1.0e7f;

bool usable(float v) { return std::isfinite(v) && std::fabs(v) < kFarAway; }
}  // namespace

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

void SpatialGrid::unfile(Object* p_o, const Range& r) {
  if (r.wide) {
    auto it = std::find(m_wide.begin(), m_wide.end(), p_o);
    if (it != m_wide.end()) m_wide.erase(it);
    return;
  }
  for (int cy = r.y0; cy <= r.y1; ++cy) {
    for (int cx = r.x0; cx <= r.x1; ++cx) {
      auto cell = m_cells.find(key(cx, cy));
      if (cell == m_cells.end()) continue;
      std::vector<Object*>& list = cell->second;
      auto it = std::find(list.begin(), list.end(), p_o);
      if (it != list.end()) {
        *it = list.back();
        list.pop_back();
      }
      if (list.empty()) m_cells.erase(cell);
    }
  }
}

void SpatialGrid::place(Object* p_o, const Box& world_box) {
  Range r = rangeOf(world_box);
  auto found = m_where.find(p_o);
  if (found != m_where.end()) {
    const Range& old = found->second;
    if (old.wide == r.wide && (r.wide || (old.x0 == r.x0 && old.y0 == r.y0 && old.x1 == r.x1 && old.y1 == r.y1))) {
      return;  // same cells as before
    }
    unfile(p_o, old);
  }
  m_where[p_o] = r;
  if (r.wide) {
    m_wide.push_back(p_o);
    return;
  }
  for (int cy = r.y0; cy <= r.y1; ++cy) {
    for (int cx = r.x0; cx <= r.x1; ++cx) m_cells[key(cx, cy)].push_back(p_o);
  }
}

void SpatialGrid::remove(Object* p_o) {
  auto found = m_where.find(p_o);
  if (found == m_where.end()) return;
  unfile(p_o, found->second);
  m_where.erase(found);
}

void SpatialGrid::clear() {
  m_where.clear();
  m_cells.clear();
  m_wide.clear();
}

bool SpatialGrid::holds(const Object* p_o) const { return m_where.count(p_o) != 0; }

void SpatialGrid::candidates(const Box& world_box, std::vector<Object*>& out) const {
  size_t start = out.size();
  out.insert(out.end(), m_wide.begin(), m_wide.end());
  Range r = rangeOf(world_box);
  if (r.wide) {
    // A huge query box: every filed object is a candidate.
    for (const auto& entry : m_where) {
      if (!entry.second.wide) out.push_back(const_cast<Object*>(entry.first));
    }
  } else {
    for (int cy = r.y0; cy <= r.y1; ++cy) {
      for (int cx = r.x0; cx <= r.x1; ++cx) {
        auto cell = m_cells.find(key(cx, cy));
        if (cell != m_cells.end()) out.insert(out.end(), cell->second.begin(), cell->second.end());
      }
    }
  }
  auto by_id = [](const Object* a, const Object* b) { return a->getId() < b->getId(); };
  std::sort(out.begin() + static_cast<long>(start), out.end(), by_id);
  out.erase(std::unique(out.begin() + static_cast<long>(start), out.end()), out.end());
}

}  // namespace df
