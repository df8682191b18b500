// One picture of a sprite, kept as its rows one after another.
// Reads outside the picture give a blank, so drawing code needs no bounds checks of its own.
#include "df/Frame.h"

#include <algorithm>
#include <utility>

namespace df {

Frame::Frame() : m_width(0), m_height(0), m_frame_str(), m_cells(), m_cells_color(UNDEFINED_COLOR) {}

Frame::Frame(int width, int height, std::string frame_str)
    : m_width(width < 0 ? 0 : width),
      m_height(height < 0 ? 0 : height),
      m_frame_str(std::move(frame_str)),
      m_cells(),
      m_cells_color(UNDEFINED_COLOR) {}

int Frame::getWidth() const { return m_width; }
int Frame::getHeight() const { return m_height; }
std::string Frame::getString() const { return m_frame_str; }
const std::string& Frame::chars() const { return m_frame_str; }

char Frame::getCell(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return ' ';
  const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
  if (index >= m_frame_str.size()) return ' ';
  return m_frame_str[index];
}

}  // namespace df

namespace df {

const Cell* Frame::cells(Color color) const {
  const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
  if (m_cells.size() != count || m_cells_color != color) {
    m_cells.assign(count, Cell{' ', color});
    const size_t held = std::min(count, m_frame_str.size());
    for (size_t i = 0; i < held; ++i) m_cells[i].ch = m_frame_str[i];
    m_cells_color = color;
  }
  return m_cells.data();
}

}  // namespace df
