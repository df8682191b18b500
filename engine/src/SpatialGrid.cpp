// Buckets objects by the grid cells their closed boxes cover, so touching boxes always share a cell.
// Cell indices are clamped to the area, which keeps that true for boxes outside it; boxes that
// cover too many cells or are not finite go to one list that every query scans.
#include "SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace df {

namespace {
const long MAX_CELLS_PER_BOX = 256;
// Past this the float arithmetic of the cell index is no longer worth trusting.
const float FAR_AWAY = 1.0e7f;

bool usable(float v) { return std::isfinite(v) && std::fabs(v) < FAR_AWAY; }
}  // namespace

SpatialGrid::SpatialGrid(float cell_size) : m_cell(cell_size) { setArea(Box(Vector(0, 0), 0, 0)); }

void SpatialGrid::setArea(const Box& area) {
  const float left = area.getCorner().getX(), top = area.getCorner().getY();
  const float width = area.getHorizontal(), height = area.getVertical();
  const bool fits = usable(left) && usable(top) && usable(width) && usable(height) && width >= 0 && height >= 0;
  m_left = fits ? left : 0;
  m_top = fits ? top : 0;
  // One more cell than the size holds, so the far edge itself falls inside the grid.
  m_columns = fits ? static_cast<int>(std::floor(width / m_cell)) + 1 : 1;
  m_rows = fits ? static_cast<int>(std::floor(height / m_cell)) + 1 : 1;
  m_cells.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), {});
  m_wide.clear();
  for (std::uint32_t slot = 0; slot < m_entries.size(); ++slot) {
    Entry& entry = m_entries[slot];
    if (entry.object == nullptr) continue;
    Edges& edges = m_edges[slot];
    entry.range = rangeOf(edges.x0, edges.y0, edges.x1, edges.y1);
    edges.first_column = entry.range.x0;
    edges.first_row = entry.range.y0;
    file(slot);
  }
}

int SpatialGrid::column(float x) const {
  const float c = std::floor((x - m_left) / m_cell);
  if (c <= 0) return 0;
  return c >= static_cast<float>(m_columns - 1) ? m_columns - 1 : static_cast<int>(c);
}

int SpatialGrid::row(float y) const {
  const float r = std::floor((y - m_top) / m_cell);
  if (r <= 0) return 0;
  return r >= static_cast<float>(m_rows - 1) ? m_rows - 1 : static_cast<int>(r);
}

SpatialGrid::Range SpatialGrid::rangeOf(float x0, float y0, float x1, float y1) const {
  Range r{0, 0, 0, 0, true};
  if (!usable(x0) || !usable(y0) || !usable(x1) || !usable(y1) || x1 < x0 || y1 < y0) return r;
  // Clamping keeps the order of edges, so two boxes that touch still share a cell.
  r.x0 = column(x0);
  r.y0 = row(y0);
  r.x1 = column(x1);
  r.y1 = row(y1);
  const long cells = static_cast<long>(r.x1 - r.x0 + 1) * static_cast<long>(r.y1 - r.y0 + 1);
  r.wide = cells > MAX_CELLS_PER_BOX;
  return r;
}

void SpatialGrid::unfile(std::uint32_t slot) {
  const Range& r = m_entries[slot].range;
  auto take_out = [slot](std::vector<std::uint32_t>& list) {
    auto it = std::find(list.begin(), list.end(), slot);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  };
  if (r.wide) {
    take_out(m_wide);
    return;
  }
  for (int cy = r.y0; cy <= r.y1; ++cy) {
    for (int cx = r.x0; cx <= r.x1; ++cx) take_out(m_cells[static_cast<size_t>(cy * m_columns + cx)]);
  }
}

void SpatialGrid::file(std::uint32_t slot) {
  const Range& r = m_entries[slot].range;
  if (r.wide) {
    m_wide.push_back(slot);
    return;
  }
  for (int cy = r.y0; cy <= r.y1; ++cy) {
    for (int cx = r.x0; cx <= r.x1; ++cx) m_cells[static_cast<size_t>(cy * m_columns + cx)].push_back(slot);
  }
}

void SpatialGrid::place(Object* p_o, int id, const Box& world_box) {
  const float x0 = world_box.getCorner().getX(), y0 = world_box.getCorner().getY();
  const float x1 = x0 + world_box.getHorizontal(), y1 = y0 + world_box.getVertical();
  const Range r = rangeOf(x0, y0, x1, y1);
  auto found = m_slot_of.find(p_o);
  if (found == m_slot_of.end()) {
    std::uint32_t slot;
    if (!m_free.empty()) {
      slot = m_free.back();
      m_free.pop_back();
    } else {
      slot = static_cast<std::uint32_t>(m_entries.size());
      m_entries.emplace_back();
      m_edges.emplace_back();
    }
    m_entries[slot] = Entry{p_o, id, r};
    m_edges[slot] = Edges{x0, y0, x1, y1, r.x0, r.y0};
    m_slot_of.emplace(p_o, slot);
    file(slot);
    return;
  }
  const std::uint32_t slot = found->second;
  Entry& entry = m_entries[slot];
  Edges& edges = m_edges[slot];
  edges.x0 = x0;
  edges.y0 = y0;
  edges.x1 = x1;
  edges.y1 = y1;
  const Range& old = entry.range;
  const bool same_cells = old.wide == r.wide &&
                          (r.wide || (old.x0 == r.x0 && old.y0 == r.y0 && old.x1 == r.x1 && old.y1 == r.y1));
  if (same_cells) return;
  unfile(slot);
  entry.range = r;
  edges.first_column = r.x0;
  edges.first_row = r.y0;
  file(slot);
}

void SpatialGrid::remove(Object* p_o) {
  auto found = m_slot_of.find(p_o);
  if (found == m_slot_of.end()) return;
  const std::uint32_t slot = found->second;
  unfile(slot);
  m_entries[slot].object = nullptr;
  m_free.push_back(slot);
  m_slot_of.erase(found);
}

void SpatialGrid::clear() {
  m_entries.clear();
  m_edges.clear();
  m_free.clear();
  m_slot_of.clear();
  for (std::vector<std::uint32_t>& cell : m_cells) cell.clear();
  m_wide.clear();
}

void SpatialGrid::touching(const Box& world_box, const Object* except, std::vector<Object*>& out) const {
  const float ax0 = world_box.getCorner().getX(), ay0 = world_box.getCorner().getY();
  const float ax1 = ax0 + world_box.getHorizontal(), ay1 = ay0 + world_box.getVertical();
  const Range r = rangeOf(ax0, ay0, ax1, ay1);
  auto touches = [&](const Edges& e) {
    // Non-short-circuit: one unpredictable branch per candidate is cheaper than four.
    return (ax0 <= e.x1) & (e.x0 <= ax1) & (ay0 <= e.y1) & (e.y0 <= ay1);
  };

  // Candidates that touch, written to every slot of the scratch and kept by advancing.
  size_t found = 0;
  auto reserve = [this, &found](size_t more) {
    if (m_candidates.size() < found + more) m_candidates.resize(2 * (found + more));
  };
  reserve(m_wide.size());
  for (std::uint32_t slot : m_wide) {
    m_candidates[found] = slot;
    found += touches(m_edges[slot]) ? 1 : 0;
  }
  if (r.wide) {
    // A huge query box: test every filed object.
    reserve(m_entries.size());
    for (std::uint32_t slot = 0; slot < m_entries.size(); ++slot) {
      if (m_entries[slot].object == nullptr || m_entries[slot].range.wide) continue;
      m_candidates[found] = slot;
      found += touches(m_edges[slot]) ? 1 : 0;
    }
  } else {
    for (int cy = r.y0; cy <= r.y1; ++cy) {
      for (int cx = r.x0; cx <= r.x1; ++cx) {
        const std::vector<std::uint32_t>& cell = m_cells[static_cast<size_t>(cy * m_columns + cx)];
        reserve(cell.size());
        for (std::uint32_t slot : cell) {
          const Edges& e = m_edges[slot];
          // An entry filed in several of these cells is taken only in the first cell the two
          // ranges share, so each object is reported once.
          const int first = static_cast<int>(cx == std::max(r.x0, e.first_column)) &
                            static_cast<int>(cy == std::max(r.y0, e.first_row));
          m_candidates[found] = slot;
          found += (first & static_cast<int>(touches(e))) ? 1 : 0;
        }
      }
    }
  }

  // By id: the id in the high half, the slot in the low half. Ids are never negative.
  m_keys.clear();
  for (size_t i = 0; i < found; ++i) {
    const std::uint32_t slot = m_candidates[i];
    const Entry& entry = m_entries[slot];
    if (entry.object == except) continue;
    m_keys.push_back((static_cast<std::uint64_t>(static_cast<std::uint32_t>(entry.id)) << 32) | slot);
  }
  std::sort(m_keys.begin(), m_keys.end());
  out.clear();
  for (std::uint64_t key : m_keys) out.push_back(m_entries[static_cast<std::uint32_t>(key)].object);
}

}  // namespace df
