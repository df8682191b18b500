// Frame-to-frame ANSI output: CSI row;col H moves, CSI 30-37 / 40-47 colours, written only
// where the picture changes; a full redraw clears the screen and writes every cell.
#include "terminal/AnsiRenderer.h"

namespace df {

namespace {

// What the terminal is sent for a cell's glyph: control and non-ASCII bytes become '?'
// so that no frame can smuggle escape sequences to the terminal.
char visibleChar(char ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  return (c >= 0x20 && c < 0x7f) ? ch : '?';
}

int colorCode(Color color) { return (color >= BLACK && color <= WHITE) ? color : WHITE; }

// Two cells look the same when they show the same glyph; a blank shows only the background.
bool sameLook(Cell a, Cell b) {
  char ca = visibleChar(a.ch);
  if (ca != visibleChar(b.ch)) return false;
  return ca == ' ' || colorCode(a.color) == colorCode(b.color);
}

}  // namespace

void AnsiRenderer::setSynchronizedOutput(bool on) { m_sync = on; }

void AnsiRenderer::setOrigin(int column, int row) {
  if (column == m_origin_x && row == m_origin_y) return;
  m_origin_x = column;
  m_origin_y = row;
  m_valid = false;
}

void AnsiRenderer::invalidate() { m_valid = false; }

std::string AnsiRenderer::moveSequence(int x, int y) const {
  return "\x1b[" + std::to_string(m_origin_y + y + 1) + ";" + std::to_string(m_origin_x + x + 1) +
         "H";
}

void AnsiRenderer::moveTo(int x, int y, std::string& out) {
  if (x == m_cursor_x && y == m_cursor_y) return;
  out += moveSequence(x, y);
  m_cursor_x = x;
  m_cursor_y = y;
}

void AnsiRenderer::writeCell(int x, Cell cell, int width, std::string& out) {
  char ch = visibleChar(cell.ch);
  int fg = colorCode(cell.color);
  if (ch != ' ' && fg != m_fg) {
    out += "\x1b[3" + std::to_string(fg) + "m";
    m_fg = fg;
  }
  out += ch;
  // After the last column the cursor may sit in the terminal's pending-wrap state: unknown.
  m_cursor_x = (x + 1 < width) ? x + 1 : -1;
  if (m_cursor_x < 0) m_cursor_y = -1;
}

bool AnsiRenderer::fillableGap(const CellGrid& next, int y, int from, int to) const {
  for (int x = from; x < to; ++x) {
    Cell cell = next.get(x, y);
    if (visibleChar(cell.ch) != ' ' && colorCode(cell.color) != m_fg) return false;
  }
  return true;
}

void AnsiRenderer::fullRedraw(const CellGrid& next, std::string& out) {
  m_fg = WHITE;
  out += "\x1b[0;37;4" + std::to_string(colorCode(m_background)) + "m\x1b[2J";
  m_cursor_x = -1;
  m_cursor_y = -1;
  for (int y = 0; y < next.getHeight(); ++y) {
    moveTo(0, y, out);
    for (int x = 0; x < next.getWidth(); ++x) writeCell(x, next.get(x, y), next.getWidth(), out);
  }
}

std::string AnsiRenderer::render(const CellGrid& next, Color background) {
  std::string out;
  if (!m_valid || background != m_background || next.getWidth() != m_shown.getWidth() ||
      next.getHeight() != m_shown.getHeight()) {
    m_background = background;
    fullRedraw(next, out);
  } else {
    const int width = next.getWidth();
    for (int y = 0; y < next.getHeight(); ++y) {
      for (int x = 0; x < width; ++x) {
        Cell cell = next.get(x, y);
        if (sameLook(cell, m_shown.get(x, y))) continue;
        // A short run of unchanged cells is cheaper to write again than to jump over.
        if (m_cursor_y == y && m_cursor_x >= 0 && m_cursor_x < x &&
            x - m_cursor_x < static_cast<int>(moveSequence(x, y).size()) &&
            fillableGap(next, y, m_cursor_x, x)) {
          for (int gx = m_cursor_x; gx < x; ++gx) writeCell(gx, next.get(gx, y), width, out);
        }
        moveTo(x, y, out);
        writeCell(x, cell, width, out);
      }
    }
  }
  m_shown = next;
  m_valid = true;
  if (out.empty() || !m_sync) return out;
  return "\x1b[?2026h" + out + "\x1b[?2026l";
}

}  // namespace df
