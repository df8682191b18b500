// Applies cursor moves (H, A-D, G, d, CR, LF, BS, ESC M, ESC 7 / ESC 8 with the colours, HT and
// CBT with the stops ESC H sets and CSI g clears), erasing and shifting (J, K, X, P, @), the
// character repeat (b), colours (m), modes (? h / l) and the kitty push / pop to a grid of
// characters, and prints plain characters with auto-wrap, the way a VT-style terminal does.
#include "ScreenModel.h"

#include <algorithm>
#include <cstdlib>

namespace testsupport {

ScreenModel::ScreenModel(int columns, int rows) : m_columns(columns), m_rows(rows) {
  m_cells.resize(static_cast<size_t>(columns * rows));
  resetTabStops();
}

void ScreenModel::resetTabStops() {
  m_tab_stops.assign(static_cast<size_t>(m_columns), false);
  for (int x = 8; x < m_columns; x += 8) m_tab_stops[static_cast<size_t>(x)] = true;
}

// To the next stop (or the last column) forwards, the previous one (or the first) backwards.
void ScreenModel::tab(int count) {
  m_pending_wrap = false;
  for (; count > 0; --count) {
    do {
      ++m_x;
    } while (m_x < m_columns - 1 && !m_tab_stops[static_cast<size_t>(m_x)]);
    m_x = std::min(m_x, m_columns - 1);
  }
  for (; count < 0; ++count) {
    while (m_x > 0) {
      --m_x;
      if (m_tab_stops[static_cast<size_t>(m_x)]) break;
    }
  }
}

void ScreenModel::resize(int columns, int rows) {
  m_columns = columns;
  m_rows = rows;
  m_cells.assign(static_cast<size_t>(columns * rows), ModelCell{});
  m_x = m_y = 0;
  // Columns the terminal did not have before have no stops; the others keep theirs.
  m_tab_stops.resize(static_cast<size_t>(columns), false);
}

void ScreenModel::clear() {
  for (ModelCell& c : m_cells) c = ModelCell{' ', 7, m_bg};
}

// A line feed on the bottom row scrolls the whole screen up, as on a real terminal.
void ScreenModel::lineFeed() {
  if (m_y + 1 < m_rows) {
    ++m_y;
    return;
  }
  m_cells.erase(m_cells.begin(), m_cells.begin() + m_columns);
  m_cells.insert(m_cells.end(), static_cast<size_t>(m_columns), ModelCell{' ', 7, m_bg});
}

// ESC M: one row up; on the top row the whole screen scrolls down instead.
void ScreenModel::reverseIndex() {
  m_pending_wrap = false;
  if (m_y > 0) {
    --m_y;
    return;
  }
  m_cells.erase(m_cells.end() - m_columns, m_cells.end());
  m_cells.insert(m_cells.begin(), static_cast<size_t>(m_columns), ModelCell{' ', 7, m_bg});
}

void ScreenModel::put(char ch) {
  m_last_printed = ch;
  if (m_pending_wrap) {
    m_pending_wrap = false;
    m_x = 0;
    lineFeed();
  }
  if (m_x < m_columns && m_y < m_rows) {
    m_cells[static_cast<size_t>(m_y * m_columns + m_x)] = ModelCell{ch, m_fg, m_bg};
  }
  if (m_x + 1 >= m_columns) {
    m_pending_wrap = true;
  } else {
    ++m_x;
  }
}

void ScreenModel::sgr(const std::string& params) {
  std::string field;
  std::string all = params.empty() ? "0" : params;
  all += ';';
  for (char c : all) {
    if (c != ';') {
      field += c;
      continue;
    }
    int n = field.empty() ? 0 : std::atoi(field.c_str());
    if (n == 0) {
      m_fg = 7;
      m_bg = -1;
    } else if (n >= 30 && n <= 37) {
      m_fg = n - 30;
    } else if (n >= 40 && n <= 47) {
      m_bg = n - 40;
    }
    field.clear();
  }
}

void ScreenModel::apply(const std::string& params, char final) {
  if (!params.empty() && params[0] == '?') {
    std::string mode = params.substr(1);
    if (final == 'h' || final == 'l') {
      bool on = final == 'h';
      if (mode == "1049") {
        m_alternate = on;
        clear();
      } else if (mode == "25") {
        m_cursor_visible = on;
      }
    }
    return;
  }
  if (!params.empty() && params[0] == '>' && final == 'u') {
    ++m_kitty_depth;
    return;
  }
  if (!params.empty() && params[0] == '<' && final == 'u') {
    if (m_kitty_depth > 0) --m_kitty_depth;
    return;
  }
  const int n = params.empty() ? 1 : std::max(1, std::atoi(params.c_str()));
  ModelCell blank{' ', 7, m_bg};
  auto at = [&](int x) -> ModelCell& { return m_cells[static_cast<size_t>(m_y * m_columns + x)]; };
  switch (final) {
    case 'A': m_y = std::max(0, m_y - n); m_pending_wrap = false; break;
    case 'B': m_y = std::min(m_rows - 1, m_y + n); m_pending_wrap = false; break;
    case 'C': m_x = std::min(m_columns - 1, m_x + n); m_pending_wrap = false; break;
    case 'D': m_x = std::max(0, m_x - n); m_pending_wrap = false; break;
    case 'G': m_x = std::min(m_columns, n) - 1; m_pending_wrap = false; break;
    case 'd': m_y = std::min(m_rows, n) - 1; m_pending_wrap = false; break;
    case 'K': {
      // 0 (or none): from the cursor to the end, 1: from the start to the cursor, 2: all.
      int from = params == "1" || params == "2" ? 0 : m_x;
      int to = params == "1" ? m_x + 1 : m_columns;
      for (int x = from; x < std::min(to, m_columns); ++x) at(x) = blank;
      break;
    }
    case 'X':
      for (int x = m_x; x < std::min(m_x + n, m_columns); ++x) at(x) = blank;
      m_pending_wrap = false;
      break;
    case 'P':
      for (int x = m_x; x < m_columns; ++x) at(x) = x + n < m_columns ? at(x + n) : blank;
      m_pending_wrap = false;
      break;
    case '@':
      for (int x = m_columns - 1; x >= m_x; --x) at(x) = x - n >= m_x ? at(x - n) : blank;
      m_pending_wrap = false;
      break;
    case 'b':
      if (m_repeat && m_last_printed != 0) {
        for (int i = 0; i < n; ++i) put(m_last_printed);
      }
      break;
    case 'H': {
      int row = 1;
      int col = 1;
      size_t semi = params.find(';');
      if (!params.empty()) row = std::atoi(params.substr(0, semi).c_str());
      if (semi != std::string::npos) col = std::atoi(params.substr(semi + 1).c_str());
      m_y = (row < 1 ? 1 : row) - 1;
      m_x = (col < 1 ? 1 : col) - 1;
      if (m_y >= m_rows) m_y = m_rows - 1;
      if (m_x >= m_columns) m_x = m_columns - 1;
      m_pending_wrap = false;
      break;
    }
    case 'J':
      if (params == "2") clear();
      break;
    case 'm': sgr(params); break;
    case 'Z': tab(-n); break;
    case 'g':
      if (params == "3") {
        m_tab_stops.assign(static_cast<size_t>(m_columns), false);
      } else if (params.empty() || params == "0") {
        m_tab_stops[static_cast<size_t>(std::min(m_x, m_columns - 1))] = false;
      }
      break;
    default: break;
  }
}

void ScreenModel::feed(const std::string& bytes) {
  for (char ch : bytes) {
    if (!m_sequence.empty()) {
      m_sequence += ch;
      unsigned char c = static_cast<unsigned char>(ch);
      if (m_sequence.size() == 2) {
        if (ch != '[') {
          // ESC M one row up, ESC H a tab stop here, ESC 7 / ESC 8 save and restore; the
          // other two-byte escapes change nothing we model.
          if (ch == 'M') reverseIndex();
          if (ch == 'H' && m_x < m_columns) m_tab_stops[static_cast<size_t>(m_x)] = true;
          if (ch == '7') m_saved = Saved{m_x, m_y, m_fg, m_bg};
          if (ch == '8') {
            // The place and the colours come back; a pending wrap does not.
            m_x = std::min(m_saved.x, m_columns - 1);
            m_y = std::min(m_saved.y, m_rows - 1);
            m_fg = m_saved.fg;
            m_bg = m_saved.bg;
            m_pending_wrap = false;
          }
          m_last_printed = 0;
          m_sequence.clear();
        }
        continue;
      }
      if (c >= 0x40 && c <= 0x7e) {
        apply(m_sequence.substr(2, m_sequence.size() - 3), ch);
        if (ch != 'b') m_last_printed = 0;
        m_sequence.clear();
      }
      continue;
    }
    if (ch == '\x1b') {
      m_sequence = ch;
      continue;
    }
    if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f) {
      put(ch);
      continue;
    }
    m_last_printed = 0;  // a control byte comes between: nothing to repeat
    if (ch == '\t') {
      tab(1);
    } else if (ch == '\b') {
      if (m_x > 0 && !m_pending_wrap) --m_x;
      m_pending_wrap = false;
    } else if (ch == '\r') {
      m_x = 0;
      m_pending_wrap = false;
    } else if (ch == '\n') {
      lineFeed();
      m_pending_wrap = false;
    }
  }
}

std::string ScreenModel::rowText(int row) const {
  std::string text;
  for (int x = 0; x < m_columns; ++x) text += charAt(x, row);
  return text;
}

std::string ScreenModel::text() const {
  std::string all;
  for (int y = 0; y < m_rows; ++y) all += rowText(y) + "\n";
  return all;
}

bool ScreenModel::contains(const std::string& text) const {
  for (int y = 0; y < m_rows; ++y) {
    if (rowText(y).find(text) != std::string::npos) return true;
  }
  return false;
}

char ScreenModel::charAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_columns || y >= m_rows) return ' ';
  return m_cells[static_cast<size_t>(y * m_columns + x)].ch;
}

int ScreenModel::foregroundAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_columns || y >= m_rows) return 7;
  return m_cells[static_cast<size_t>(y * m_columns + x)].fg;
}

int ScreenModel::backgroundAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_columns || y >= m_rows) return -1;
  return m_cells[static_cast<size_t>(y * m_columns + x)].bg;
}

}  // namespace testsupport
