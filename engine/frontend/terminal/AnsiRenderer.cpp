// Frame-to-frame ANSI output. A row whose picture slid sideways is shifted by deleting or
// inserting characters. Then the runs of changed cells are written in the cheapest of three
// orders (reading order, nearest next, planned over all the moves), each reached by the
// shortest cursor move (absolute, by rows and columns, CR, LF, backspace, ESC M, writing
// unchanged cells again, tabs to the game's tab stops, or back to where a long jump saved
// the cursor); a row whose rest turns blank is erased to its end, blanks ending a
// run by CSI n X, and a run of one glyph is repeated by CSI n b where the terminal has it. A
// full redraw clears the screen and then writes only glyphs.
#include "terminal/AnsiRenderer.h"

#include <algorithm>

#include "terminal/RunOrder.h"
#include "terminal/TabStops.h"

namespace df {

namespace {

// A row is shifted (delete or insert characters) by up to MAX_SHIFT cells when the estimated
// bytes of the shift, a move to it and what is left to write are fewer than without it; rows
// with fewer changes are never worth trying.
const int MAX_SHIFT = 4;
const int SHIFT_MOVE_COST = 4;  // a typical relative move
const int RUN_START_COST = 4;   // a typical move to the next run of changes on a row
const int MIN_SHIFTED_CHANGES = 4;
const int ERASE_LENGTH = 3;  // CSI K
// Frames with more runs than this (a screen of noise) skip the planned order: its cost grows
// with the square of the runs and more.
const size_t MAX_PLANNED_RUNS = 200;
const int COLOUR_CHANGE_COST = 5;  // CSI 3n m
// A move this long or longer is an absolute jump across the picture; the cursor is saved
// where it lands (ESC 7), because the next frame's changes are mostly where this frame's
// were, and a restore (ESC 8) then costs 2 bytes and a short step instead. A full redraw
// jumps everywhere once and saves nothing.
const int SAVE_AFTER_MOVE_COST = 7;
const int RESTORE_LENGTH = 2;
// Linux moves a write to a terminal in pieces of 2048 bytes.
const size_t SYNC_MIN_BYTES = 2048;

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

bool isBlank(Cell cell) { return visibleChar(cell.ch) == ' '; }

// Estimated bytes to bring row y from what `shown(x)` gives to `next`: one per changed cell,
// a move before each run of changes, and short gaps between runs written again instead.
template <typename Shown>
int rowCost(const CellGrid& next, int y, Shown shown) {
  const int width = next.getWidth();
  int cost = 0;
  int gap = -1;  // unchanged cells since the last change; -1 before the first
  for (int x = 0; x < width; ++x) {
    if (sameLook(next.get(x, y), shown(x))) {
      if (gap >= 0) ++gap;
      continue;
    }
    cost += 1 + (gap < 0 ? RUN_START_COST : (gap > RUN_START_COST ? RUN_START_COST : gap));
    gap = 0;
  }
  return cost;
}

int digits(int n) {
  int count = 1;
  while (n >= 10) {
    n /= 10;
    ++count;
  }
  return count;
}

// CSI n final, with the number left out when it is the default 1.
std::string csi(int n, char final) {
  return n == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(n) + final;
}
int csiLength(int n) { return n == 1 ? 3 : 3 + digits(n); }

std::string cursorPosition(int x, int y) {
  if (x == 0) return y == 0 ? "\x1b[H" : "\x1b[" + std::to_string(y + 1) + "H";
  return "\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H";
}
int cursorPositionLength(int x, int y) {
  if (x == 0) return y == 0 ? 3 : 3 + digits(y + 1);
  return 4 + digits(y + 1) + digits(x + 1);
}

// The ways of moving the cursor, by rows and by columns.
enum RowMove { ROWS_NONE, ROWS_LF, ROWS_DOWN, ROWS_UP, ROWS_REVERSE_INDEX, ROWS_ABSOLUTE };
enum ColumnMove {
  COLUMNS_NONE,
  COLUMNS_RIGHT,
  COLUMNS_LEFT,
  COLUMNS_BACKSPACE,
  COLUMNS_ABSOLUTE,
  COLUMNS_FROM_MARGIN,
  COLUMNS_REWRITE,
  COLUMNS_TABS
};

// Tabs to the game's stop at or left of the target, then the cells from there written again:
// from the cursor forwards (HT, VT100) or backwards (CBT, CSI n Z, ECMA-48 as in xterm), or
// from the left margin (CR, HT).
struct TabMove {
  bool from_margin = false;
  int back = 0;
  int forward = 0;
  int stop = 0;
};


}  // namespace

void AnsiRenderer::setSynchronizedOutput(bool on) { m_sync = on; }
void AnsiRenderer::setRepeat(bool on) { m_repeat = on; }
void AnsiRenderer::setTabStops(int columns) { m_tab_columns = columns; }

void AnsiRenderer::setOrigin(int column, int row) {
  if (column == m_origin_x && row == m_origin_y) return;
  m_origin_x = column;
  m_origin_y = row;
  m_valid = false;
}

void AnsiRenderer::invalidate() { m_valid = false; }

void AnsiRenderer::forgetCursor() {
  m_pen.known = false;
  m_pen.wrap_pending = false;
  m_pen.fg = -1;
}

bool AnsiRenderer::fillableGap(const CellGrid& next, int y, int from, int to) const {
  for (int x = from; x < to; ++x) {
    Cell cell = next.get(x, y);
    if (!isBlank(cell) && colorCode(cell.color) != m_pen.fg) return false;
  }
  return true;
}

int AnsiRenderer::move(const CellGrid& next, int x, int y, std::string* out) {
  const int direct = directMove(next, x, y, nullptr);
  if (m_saved.known) {
    // The restore brings back the colour saved with the place: count what that changes for
    // the first glyph the run writes.
    int needed = -1;
    const int width = next.getWidth();
    for (int gx = x; gx < width && needed < 0 && m_pending[static_cast<size_t>(y * width + gx)]; ++gx) {
      if (!isBlank(next.get(gx, y))) needed = colorCode(next.get(gx, y).color);
    }
    auto colourChange = [&](int fg) { return needed >= 0 && fg != needed ? COLOUR_CHANGE_COST : 0; };
    const int direct_total = direct + colourChange(m_pen.fg);
    const int restore_colour = colourChange(m_saved.fg);
    // The restore alone already costs as much as the direct way: no need to work it out.
    if (RESTORE_LENGTH + restore_colour < direct_total) {
      const Pen here = m_pen;
      m_pen = m_saved;
      const int restored = RESTORE_LENGTH + directMove(next, x, y, nullptr);
      m_pen = here;
      if (restored + restore_colour < direct_total) {
        if (out != nullptr) {
          // DEC restore cursor (ESC 8, VT100 on): the saved place and colour come back.
          *out += "\x1b" "8";
          m_pen = m_saved;
          directMove(next, x, y, out);
        }
        return restored;
      }
    }
  }
  if (out == nullptr) return direct;
  directMove(next, x, y, out);
  // Saved by the first glyph the run writes, once its colour is in force.
  m_save_pending = direct >= SAVE_AFTER_MOVE_COST && !m_cleared;
  return direct;
}

int AnsiRenderer::directMove(const CellGrid& next, int x, int y, std::string* out) {
  const int tx = m_origin_x + x;
  const int ty = m_origin_y + y;
  Pen& pen = m_pen;
  if (pen.known && !pen.wrap_pending && pen.x == tx && pen.y == ty) return 0;
  int best = cursorPositionLength(tx, ty);
  bool absolute = true;
  RowMove rows = ROWS_NONE;
  ColumnMove columns = COLUMNS_NONE;
  TabMove tabs;
  if (pen.known || pen.wrap_pending) {
    // Rows (LF keeps the column: output processing is off), then columns; from the
    // pending-wrap state only a CR makes the column certain, so it goes first there.
    const int dy = ty - pen.y;
    int rows_length = 0;
    if (dy > 0) {
      rows = dy < csiLength(dy) ? ROWS_LF : ROWS_DOWN;
      rows_length = dy < csiLength(dy) ? dy : csiLength(dy);
    } else if (dy == -1) {
      // ESC M, one row up: it scrolls only at the top margin, and the cursor is below row 0.
      rows = ROWS_REVERSE_INDEX;
      rows_length = 2;
    } else if (dy < 0) {
      rows = ROWS_UP;
      rows_length = csiLength(-dy);
    }
    if (dy != 0 && 3 + digits(ty + 1) < rows_length) {
      rows = ROWS_ABSOLUTE;
      rows_length = 3 + digits(ty + 1);
    }
    const int from_margin = 1 + (tx > 0 ? csiLength(tx) : 0);
    int columns_length = 0;
    if (pen.wrap_pending) {
      columns = COLUMNS_FROM_MARGIN;
      columns_length = from_margin;
    } else if (tx != pen.x) {
      const int dx = tx - pen.x;
      columns = COLUMNS_ABSOLUTE;
      columns_length = 3 + digits(tx + 1);
      auto consider = [&](ColumnMove how, int length) {
        if (length < columns_length) {
          columns = how;
          columns_length = length;
        }
      };
      consider(COLUMNS_FROM_MARGIN, from_margin);
      if (dx > 0) {
        consider(COLUMNS_RIGHT, csiLength(dx));
        // A short run of unchanged cells of the grid is cheaper to write again than to jump
        // over (the cursor may also sit left of the grid, just after a clear).
        if (dx < columns_length && x - dx >= 0 && fillableGap(next, y, x - dx, x)) {
          consider(COLUMNS_REWRITE, dx);
        }
      } else {
        consider(COLUMNS_LEFT, csiLength(-dx));
        consider(COLUMNS_BACKSPACE, -dx);
      }
      const int stop = TabStops::stopAtOrBefore(tx);
      const int rest = tx - stop;
      // Checked last: whether the cells from the stop on may be written again, which takes a
      // look at each, only where tabs could be shorter at all (a tab and those cells).
      if (stop > 0 && stop < m_tab_columns && 1 + rest < columns_length && x - rest >= 0 &&
          fillableGap(next, y, x - rest, x)) {
        auto considerTabs = [&](int length, bool from_margin, int back, int forward) {
          if (length < columns_length) {
            columns = COLUMNS_TABS;
            columns_length = length;
            tabs = TabMove{from_margin, back, forward, stop};
          }
        };
        const int stops_to = stop / TabStops::PERIOD;
        if (stop > pen.x) {
          const int forward = stops_to - pen.x / TabStops::PERIOD;
          considerTabs(forward + rest, false, 0, forward);
        } else if (stop < pen.x && pen.x <= m_tab_columns) {
          // The stops from the target's up to the cursor, which is past them.
          const int back = (pen.x - 1) / TabStops::PERIOD - stops_to + 1;
          considerTabs(csiLength(back) + rest, false, back, 0);
        }
        considerTabs(1 + stops_to + rest, true, 0, stops_to);
      }
    }
    if (rows_length + columns_length < best) {
      best = rows_length + columns_length;
      absolute = false;
    }
  }
  if (out == nullptr) return best;

  if (absolute) {
    *out += cursorPosition(tx, ty);
  } else {
    if (columns == COLUMNS_FROM_MARGIN && pen.wrap_pending) *out += '\r';
    const int dy = ty - pen.y;
    switch (rows) {
      case ROWS_NONE: break;
      case ROWS_LF: out->append(static_cast<size_t>(dy), '\n'); break;
      case ROWS_DOWN: *out += csi(dy, 'B'); break;
      case ROWS_UP: *out += csi(-dy, 'A'); break;
      case ROWS_REVERSE_INDEX: *out += "\x1bM"; break;
      case ROWS_ABSOLUTE: *out += "\x1b[" + std::to_string(ty + 1) + "d"; break;
    }
    const int dx = tx - pen.x;
    switch (columns) {
      case COLUMNS_NONE: break;
      case COLUMNS_RIGHT: *out += csi(dx, 'C'); break;
      case COLUMNS_LEFT: *out += csi(-dx, 'D'); break;
      case COLUMNS_BACKSPACE: out->append(static_cast<size_t>(-dx), '\b'); break;
      case COLUMNS_ABSOLUTE: *out += "\x1b[" + std::to_string(tx + 1) + "G"; break;
      case COLUMNS_FROM_MARGIN:
        if (!pen.wrap_pending) *out += '\r';
        if (tx > 0) *out += csi(tx, 'C');
        break;
      case COLUMNS_TABS:
        if (tabs.from_margin) *out += '\r';
        if (tabs.back > 0) *out += csi(tabs.back, 'Z');
        out->append(static_cast<size_t>(tabs.forward), '\t');
        for (int gx = x - (tx - tabs.stop); gx < x; ++gx) {
          *out += visibleChar(next.get(gx, y).ch);
          m_pending[static_cast<size_t>(y * next.getWidth() + gx)] = 0;
        }
        break;
      case COLUMNS_REWRITE:
        for (int gx = x - dx; gx < x; ++gx) {
          *out += visibleChar(next.get(gx, y).ch);
          m_pending[static_cast<size_t>(y * next.getWidth() + gx)] = 0;
        }
        break;
    }
  }
  pen.x = tx;
  pen.y = ty;
  pen.known = true;
  pen.wrap_pending = false;
  return best;
}

void AnsiRenderer::writeCell(Cell cell, int x, int count, int width, std::string& out) {
  char ch = visibleChar(cell.ch);
  int fg = colorCode(cell.color);
  if (ch != ' ' && fg != m_pen.fg) {
    out += "\x1b[3" + std::to_string(fg) + "m";
    m_pen.fg = fg;
  }
  if (m_save_pending && ch != ' ') {
    // DEC save cursor (ESC 7, VT100 on): keeps the place and the colour in force.
    out += "\x1b" "7";
    m_saved = m_pen;
    m_save_pending = false;
  }
  out += ch;
  if (count > 1) out += csi(count - 1, 'b');
  // After the grid's last column the cursor may sit in the terminal's pending-wrap state.
  if (x + count >= width) {
    m_pen.known = false;
    m_pen.wrap_pending = true;
  } else {
    m_pen.x += count;
  }
}

void AnsiRenderer::writeRun(const CellGrid& next, int x, int y, std::string& out) {
  move(next, x, y, &out);
  writeCells(next, x, y, out);
  m_save_pending = false;  // a run that only erased saves nothing
}

void AnsiRenderer::writeCells(const CellGrid& next, int x, int y, std::string& out) {
  const int width = next.getWidth();
  char* pending = &m_pending[static_cast<size_t>(y * width)];
  while (x < width && pending[x]) {
    Cell cell = next.get(x, y);
    if (isBlank(cell)) {
      // Erase to the end of the line when the rest is blank and writing what is still to be
      // written there (its cells and the moves between its runs) would be longer.
      bool rest_blank = true;
      int cost = 0;
      for (int rx = x; rx < width && rest_blank; ++rx) {
        rest_blank = isBlank(next.get(rx, y));
        if (pending[rx]) cost += (rx > x && !pending[rx - 1]) ? 4 : 1;
      }
      if (rest_blank && cost > ERASE_LENGTH) {
        out += "\x1b[K";
        for (int rx = x; rx < width; ++rx) pending[rx] = 0;
        return;
      }
      // A run that ends in blanks erases them (CSI n X) where that is no longer than writing
      // them; the cursor stays at their start, nearer the start of the next row's run.
      int tail = 0;
      while (x + tail < width && pending[x + tail] && isBlank(next.get(x + tail, y))) ++tail;
      if (x + tail >= width || !pending[x + tail]) {
        int written = tail;
        if (m_repeat && tail > 1 && csiLength(tail - 1) < tail - 1) written = 1 + csiLength(tail - 1);
        if (csiLength(tail) <= written) {
          out += csi(tail, 'X');
          for (int i = 0; i < tail; ++i) pending[x + i] = 0;
          return;
        }
      }
    }
    int count = 1;
    if (m_repeat) {
      // The run of this glyph up to its last cell still to be written, sent once and repeated.
      int run = 1;
      int last_pending = 0;
      while (x + run < width && sameLook(next.get(x + run, y), cell)) {
        if (pending[x + run]) last_pending = run;
        ++run;
      }
      if (last_pending > 0 && csiLength(last_pending) < last_pending) count = last_pending + 1;
    }
    writeCell(cell, x, count, width, out);
    for (int i = 0; i < count; ++i) pending[x + i] = 0;
    x += count;
  }
}

void AnsiRenderer::shiftRow(const CellGrid& next, int y, std::string& out) {
  const int width = next.getWidth();
  int first = -1;
  int changed = 0;
  for (int x = 0; x < width; ++x) {
    if (sameLook(next.get(x, y), m_shown.get(x, y))) continue;
    if (first < 0) first = x;
    ++changed;
  }
  if (changed < MIN_SHIFTED_CHANGES) return;
  // Deleting k cells at `first` pulls the rest of the line k cells left (blanks come in at
  // the right); inserting pushes it right, and is only tried when what it pushes out of the
  // grid is blank, so that nothing is left beside the grid.
  std::vector<Cell> row(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = m_shown.get(x, y);
  auto shownAfter = [&](int k, int x) {
    int from = x + k;
    return (x < first) ? row[static_cast<size_t>(x)]
                       : (from >= width || from < first) ? Cell{} : row[static_cast<size_t>(from)];
  };
  const int unshifted = rowCost(next, y, [&](int x) { return row[static_cast<size_t>(x)]; });
  int best_shift = 0;
  int best_cost = unshifted;
  for (int k = -MAX_SHIFT; k <= MAX_SHIFT; ++k) {
    if (k == 0) continue;
    if (k < 0) {
      bool pushed_out_blank = true;
      for (int x = width + k; x < width && pushed_out_blank; ++x) {
        pushed_out_blank = isBlank(row[static_cast<size_t>(x)]);
      }
      if (!pushed_out_blank) continue;
    }
    // The shift itself and a move to it, then what is left to write.
    int cost = csiLength(k > 0 ? k : -k) + SHIFT_MOVE_COST +
               rowCost(next, y, [&](int x) { return shownAfter(k, x); });
    if (cost < best_cost) {
      best_cost = cost;
      best_shift = k;
    }
  }
  if (best_shift == 0) return;
  move(next, first, y, &out);
  out += best_shift > 0 ? csi(best_shift, 'P') : csi(-best_shift, '@');
  for (int x = first; x < width; ++x) m_shown.set(x, y, shownAfter(best_shift, x));
}

std::vector<int> AnsiRenderer::runCosts(const CellGrid& next, const std::vector<int>& starts,
                                        const Pen& start) {
  const int width = next.getWidth();
  const size_t count = starts.size();
  // Where each run leaves the cursor and the colour in force: found by writing it once on
  // its own (where the cursor came from hardly changes that), then the row is as it was.
  std::vector<Pen> after(count);
  const Pen saved = m_saved;  // writing a run on its own may save the cursor: undone below
  std::vector<int> first_fg(count, -1);
  std::string scratch;
  std::vector<char> row(static_cast<size_t>(width));
  for (size_t i = 0; i < count; ++i) {
    const int x0 = starts[i] % width;
    const int y = starts[i] / width;
    for (int x = x0; x < width && m_pending[static_cast<size_t>(y * width + x)]; ++x) {
      Cell cell = next.get(x, y);
      if (!isBlank(cell)) {
        first_fg[i] = colorCode(cell.color);
        break;
      }
    }
    char* pending = &m_pending[static_cast<size_t>(y * width)];
    std::copy(pending, pending + width, row.begin());
    m_pen = start;
    m_saved = saved;
    m_pen.fg = -1;
    writeRun(next, x0, y, scratch);
    scratch.clear();
    std::copy(row.begin(), row.end(), pending);
    after[i] = m_pen;
    if (after[i].fg < 0) after[i].fg = start.fg;  // a run of blanks leaves the colour be
  }
  m_saved = saved;
  std::vector<int> costs((count + 1) * count);
  for (size_t from = 0; from <= count; ++from) {
    const Pen pen = from < count ? after[from] : start;
    for (size_t to = 0; to < count; ++to) {
      m_pen = pen;
      int cost = to == from ? 0 : move(next, starts[to] % width, starts[to] / width, nullptr);
      if (first_fg[to] >= 0 && first_fg[to] != pen.fg) cost += COLOUR_CHANGE_COST;
      costs[from * count + to] = cost;
    }
  }
  return costs;
}

std::string AnsiRenderer::render(const CellGrid& next, Color background) {
  std::string out;
  const int width = next.getWidth();
  const int height = next.getHeight();
  m_cleared = false;
  if (!m_valid || background != m_background || width != m_shown.getWidth() ||
      height != m_shown.getHeight()) {
    // After the clear every cell shows the background: only glyphs need writing.
    m_background = background;
    out += "\x1b[0;37;4" + std::to_string(colorCode(background)) + "m\x1b[H\x1b[2J";
    m_pen = Pen{};
    m_saved = Pen{};
    m_pen.known = true;
    m_pen.fg = WHITE;
    m_shown = CellGrid(width, height);
    m_cleared = true;
  }
  for (int y = 0; y < height; ++y) shiftRow(next, y, out);

  // Three plans for the runs of changed cells: in reading order, each time the run whose
  // start the cursor reaches most cheaply, and an order planned over the costs of the moves
  // between all of them; the shortest is sent.
  std::vector<char> pending(static_cast<size_t>(width * height), 0);
  std::vector<int> starts;  // y * width + x of the first cell of every run
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (sameLook(next.get(x, y), m_shown.get(x, y))) continue;
      pending[static_cast<size_t>(y * width + x)] = 1;
      if (x == 0 || !pending[static_cast<size_t>(y * width + x - 1)]) starts.push_back(y * width + x);
    }
  }
  const Pen pen_before = m_pen;
  const Pen saved_before = m_saved;
  std::string best;
  Pen best_pen = pen_before;
  Pen best_saved = saved_before;
  bool planned = false;
  auto keepIfShorter = [&](std::string& plan) {
    if (planned && plan.size() >= best.size()) return;
    best.swap(plan);
    best_pen = m_pen;
    best_saved = m_saved;
    planned = true;
  };

  std::string plan;
  m_pending = pending;
  for (int at : starts) {
    if (m_pending[static_cast<size_t>(at)]) writeRun(next, at % width, at / width, plan);
  }
  keepIfShorter(plan);

  m_pen = pen_before;
  m_saved = saved_before;
  m_pending = pending;
  plan.clear();
  for (;;) {
    int nearest = -1;
    int nearest_cost = 0;
    for (int at : starts) {
      if (!m_pending[static_cast<size_t>(at)]) continue;
      int cost = move(next, at % width, at / width, nullptr);
      if (nearest < 0 || cost < nearest_cost) {
        nearest = at;
        nearest_cost = cost;
      }
    }
    if (nearest < 0) break;
    writeRun(next, nearest % width, nearest / width, plan);
  }
  keepIfShorter(plan);

  if (starts.size() > 1 && starts.size() <= MAX_PLANNED_RUNS) {
    m_pending = pending;
    m_saved = saved_before;
    std::vector<int> order = RunOrder::shortest(runCosts(next, starts, pen_before),
                                                static_cast<int>(starts.size()));
    m_pen = pen_before;
    m_saved = saved_before;
    plan.clear();
    for (int run : order) {
      int at = starts[static_cast<size_t>(run)];
      if (m_pending[static_cast<size_t>(at)]) writeRun(next, at % width, at / width, plan);
    }
    keepIfShorter(plan);
  }
  out += best;
  m_pen = best_pen;
  m_saved = best_saved;
  m_shown = next;
  m_valid = true;
  // A frame that changes a few cells goes out in one write, which the kernel hands to the
  // terminal in one piece (it splits only writes longer than SYNC_MIN_BYTES): the terminal
  // shows all of it or none, with or without the mode. A clear followed by the whole picture
  // could be seen half drawn, as could a longer frame: those are wrapped.
  if (out.empty() || !m_sync || (!m_cleared && out.size() <= SYNC_MIN_BYTES)) return out;
  return "\x1b[?2026h" + out + "\x1b[?2026l";
}

}  // namespace df
