// The cells of one frame, row by row, with text views used by front ends and tests.
// Writes outside the grid are dropped, reads outside give a blank cell.
#include "df/CellGrid.h"

#include <algorithm>
#include <utility>

namespace df {

CellGrid::CellGrid(int width, int height) : m_width(0), m_height(0), m_cells() { resize(width, height); }

int CellGrid::getWidth() const { return m_width; }
int CellGrid::getHeight() const { return m_height; }

void CellGrid::resize(int width, int height) {
  m_width = width > 0 ? width : 0;
  m_height = height > 0 ? height : 0;
  m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), Cell{});
}

// One blank row, then the blank part copied onto the rest, doubling each time: a handful of
// large copies instead of filling cell by cell.
void CellGrid::clear() {
  if (m_cells.empty()) return;
  const size_t total = m_cells.size();
  size_t blank = std::min(total, static_cast<size_t>(m_width));
  std::fill(m_cells.begin(), m_cells.begin() + static_cast<long>(blank), Cell{});
  while (blank < total) {
    const size_t more = std::min(blank, total - blank);
    std::copy(m_cells.begin(), m_cells.begin() + static_cast<long>(more), m_cells.begin() + static_cast<long>(blank));
    blank += more;
  }
}

bool CellGrid::inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

void CellGrid::set(int x, int y, Cell cell) {
  if (!inside(x, y)) return;
  m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] = cell;
}

Cell CellGrid::get(int x, int y) const {
  if (!inside(x, y)) return Cell{};
  return m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void CellGrid::setRun(int x, int y, const char* chars, int count, Color color, char transparent) {
  if (y < 0 || y >= m_height || count <= 0 || x >= m_width) return;
  // Characters i in [first, last) land on columns x + i inside the grid.
  const int first = x < 0 ? -x : 0;
  const int last = count < m_width - x ? count : m_width - x;
  Cell* row = &m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width)];
  // Most runs are opaque: that loop has no test in it.
  if (transparent == 0) {
    for (int i = first; i < last; ++i) row[x + i] = Cell{chars[i], color};
    return;
  }
  for (int i = first; i < last; ++i) {
    if (chars[i] != transparent) row[x + i] = Cell{chars[i], color};
  }
}

void CellGrid::setCells(int x, int y, const Cell* cells, int count) {
  if (y < 0 || y >= m_height || count <= 0 || x >= m_width) return;
  const int first = x < 0 ? -x : 0;
  const int last = count < m_width - x ? count : m_width - x;
  if (first >= last) return;
  Cell* row = &m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width)];
  std::copy(cells + first, cells + last, row + (x + first));
}

void CellGrid::swap(CellGrid& other) noexcept {
  std::swap(m_width, other.m_width);
  std::swap(m_height, other.m_height);
  m_cells.swap(other.m_cells);
}

std::string CellGrid::rowText(int y) const {
  std::string row(static_cast<size_t>(m_width), ' ');
  if (y < 0 || y >= m_height) return row;
  const Cell* cells = &m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width)];
  for (int x = 0; x < m_width; ++x) row[static_cast<size_t>(x)] = cells[x].ch;
  return row;
}

std::string CellGrid::toText() const {
  std::string text;
  text.reserve(static_cast<size_t>(m_width + 1) * static_cast<size_t>(m_height));
  for (int y = 0; y < m_height; ++y) {
    text += rowText(y);
    text += '\n';
  }
  return text;
}

bool CellGrid::operator==(const CellGrid& other) const {
  return m_width == other.m_width && m_height == other.m_height && m_cells == other.m_cells;
}
bool CellGrid::operator!=(const CellGrid& other) const { return !(*this == other); }

}  // namespace df
