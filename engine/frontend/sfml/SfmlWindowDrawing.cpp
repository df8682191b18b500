// Drawing the cell grid: the window cleared to the background colour, black bars where the grid
// leaves room, and one vertex array of glyph quads on the font's glyph page, rebuilt only where
// cells changed, drawn in a single call.
#include <SFML/Graphics.hpp>

#include <algorithm>
#include <cmath>

#include "sfml/SfmlWindow.h"

namespace df {

namespace {

const sf::Color CELL_COLORS[] = {sf::Color::Black, sf::Color::Red,    sf::Color::Green,
                                 sf::Color::Yellow, sf::Color::Blue,  sf::Color::Magenta,
                                 sf::Color::Cyan,  sf::Color::White};

bool drawable(int code) { return (code > 32 && code < 127) || code > 160; }

}  // namespace

// A size fits when the advance fits the narrowest cell and the line height the shortest one,
// and every printable glyph's ink fits too, so no glyph spills into its neighbour.
bool SfmlWindow::fits(unsigned size, float cell_width, float cell_height) {
  if (m_font.getGlyph('M', size, false).advance > cell_width) return false;
  if (m_font.getLineSpacing(size) > cell_height) return false;
  for (int code = 33; code < 127; ++code) {
    const sf::FloatRect& ink = m_font.getGlyph(static_cast<sf::Uint32>(code), size, false).bounds;
    if (ink.width > cell_width || ink.height > cell_height) return false;
  }
  return true;
}

// The largest size that fits, found by halving: each size tried renders its glyphs, and the
// font keeps them, so a window dragged through many sizes should try few.
void SfmlWindow::chooseCharacterSize(float cell_width, float cell_height) {
  unsigned low = 1;
  unsigned high = static_cast<unsigned>(std::max(1.f, cell_height));
  while (low < high) {
    const unsigned middle = low + (high - low + 1) / 2;
    if (fits(middle, cell_width, cell_height)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  m_char_size = low;
}

// Works out the cell edges, the font size and the glyphs for a grid of width x height cells
// in the window's current size, the bars around the grid, and fills the vertex array with
// empty glyph quads.
void SfmlWindow::layOut(int width, int height) {
  m_column_x.assign(static_cast<size_t>(width) + 1, 0.f);
  m_row_y.assign(static_cast<size_t>(height) + 1, 0.f);
  for (int x = 0; x <= width; ++x) m_column_x[x] = m_grid.left + std::round(x * m_grid.width / width);
  for (int y = 0; y <= height; ++y) m_row_y[y] = m_grid.top + std::round(y * m_grid.height / height);
  const float cell_width = std::floor(m_grid.width / width);
  const float row_height = std::floor(m_grid.height / height);
  chooseCharacterSize(cell_width, row_height);

  // Ask for every glyph now: the page may grow while glyphs are added, but glyphs keep their
  // place on it, so the texture coordinates stay right.
  float above = 0, below = 0;
  for (int code = 0; code < 256; ++code) {
    m_glyphs[code] = drawable(code) ? m_font.getGlyph(static_cast<sf::Uint32>(code), m_char_size, false)
                                    : sf::Glyph();
    if (!drawable(code)) m_glyphs[code].advance = 0;
    if (code < 127 && drawable(code)) {
      above = std::max(above, -m_glyphs[code].bounds.top);
      below = std::max(below, m_glyphs[code].bounds.top + m_glyphs[code].bounds.height);
    }
  }
  m_texture = &m_font.getTexture(m_char_size);
  m_baseline = static_cast<int>(std::round((row_height - (above + below)) / 2 + above));

  const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
  m_vertices.setPrimitiveType(sf::Quads);
  m_vertices.resize(cells * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      sf::Vertex* glyph = &m_vertices[(static_cast<size_t>(y) * width + x) * 4];
      for (int i = 0; i < 4; ++i) glyph[i] = sf::Vertex(sf::Vector2f(m_column_x[x], m_row_y[y]), sf::Color::Transparent);
    }
  }
  layOutBars();
  m_drawn.resize(width, height);  // blank cells, matching the empty glyph quads
  m_layout_due = false;
}

// The grid's background is the window's clear colour, which would show in the bars too: black
// quads cover the parts of the window outside the grid (none when the grid fills it).
void SfmlWindow::layOutBars() {
  m_bars.clear();
  m_bars.setPrimitiveType(sf::Quads);
  const sf::Vector2f size = m_window->getView().getSize();
  const auto bar = [&](float left, float top, float right, float bottom) {
    if (right <= left || bottom <= top) return;
    m_bars.append(sf::Vertex(sf::Vector2f(left, top), sf::Color::Black));
    m_bars.append(sf::Vertex(sf::Vector2f(right, top), sf::Color::Black));
    m_bars.append(sf::Vertex(sf::Vector2f(right, bottom), sf::Color::Black));
    m_bars.append(sf::Vertex(sf::Vector2f(left, bottom), sf::Color::Black));
  };
  const float grid_right = m_grid.left + m_grid.width;
  const float grid_bottom = m_grid.top + m_grid.height;
  bar(0, 0, size.x, m_grid.top);                         // above
  bar(0, grid_bottom, size.x, size.y);                   // below
  bar(0, m_grid.top, m_grid.left, grid_bottom);          // left
  bar(grid_right, m_grid.top, size.x, grid_bottom);      // right
}

void SfmlWindow::setGlyph(int x, int y, Cell cell) {
  const int width = m_drawn.getWidth();
  sf::Vertex* quad = &m_vertices[(static_cast<size_t>(y) * width + x) * 4];
  const sf::Glyph& glyph = m_glyphs[static_cast<unsigned char>(cell.ch)];
  const float cell_left = m_column_x[x];
  const float cell_width = m_column_x[x + 1] - cell_left;
  // Centred by its advance, as text would be, but kept inside the cell when its ink is wider.
  const float centred = cell_left + std::round((cell_width - glyph.advance) / 2) + std::round(glyph.bounds.left);
  const float left = std::max(cell_left, std::min(centred, cell_left + cell_width - glyph.bounds.width));
  const float row_top = m_row_y[y];
  const float on_baseline = row_top + static_cast<float>(m_baseline) + std::round(glyph.bounds.top);
  const float top = std::max(row_top, std::min(on_baseline, m_row_y[y + 1] - glyph.bounds.height));
  const float right = left + glyph.bounds.width;
  const float bottom = top + glyph.bounds.height;
  const sf::IntRect& t = glyph.textureRect;
  const float u0 = static_cast<float>(t.left), v0 = static_cast<float>(t.top);
  const float u1 = static_cast<float>(t.left + t.width), v1 = static_cast<float>(t.top + t.height);
  const Color code = (cell.color >= BLACK && cell.color <= WHITE) ? cell.color : WHITE;
  const sf::Color color = CELL_COLORS[code];
  quad[0] = sf::Vertex(sf::Vector2f(left, top), color, sf::Vector2f(u0, v0));
  quad[1] = sf::Vertex(sf::Vector2f(right, top), color, sf::Vector2f(u1, v0));
  quad[2] = sf::Vertex(sf::Vector2f(right, bottom), color, sf::Vector2f(u1, v1));
  quad[3] = sf::Vertex(sf::Vector2f(left, bottom), color, sf::Vector2f(u0, v1));
}

void SfmlWindow::present(const CellGrid& frame) {
  if (!isOpen()) return;
  m_rebuilt = 0;
  if (m_layout_due || frame.getWidth() != m_drawn.getWidth() || frame.getHeight() != m_drawn.getHeight()) {
    if (frame.getWidth() <= 0 || frame.getHeight() <= 0) return;
    layOut(frame.getWidth(), frame.getHeight());
    m_redraw_due = true;
  }
  for (int y = 0; y < frame.getHeight(); ++y) {
    for (int x = 0; x < frame.getWidth(); ++x) {
      const Cell cell = frame.get(x, y);
      if (cell == m_drawn.get(x, y)) continue;
      setGlyph(x, y, cell);
      m_drawn.set(x, y, cell);
      ++m_rebuilt;
    }
  }
  // Drawing and swapping a picture the window already shows is most of a frame's cost.
  if (m_rebuilt == 0 && !m_redraw_due && m_exposures.watching()) return;
  m_redraw_due = false;
  // Clearing is far cheaper than filling the grid with quads, under a software renderer most of all.
  m_window->clear(m_background);
  if (m_bars.getVertexCount() > 0) m_window->draw(m_bars);
  sf::RenderStates states;
  states.texture = m_texture;
  m_window->draw(m_vertices, states);
  m_window->display();
  ++m_shown;
}

}  // namespace df
