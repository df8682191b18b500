// A small model of a terminal screen for tests: applies the ANSI bytes the front end writes
// (cursor moves, colours, clears, modes) so tests can read back what a user would see.
#ifndef POUNCE_TEST_SCREEN_MODEL_H
#define POUNCE_TEST_SCREEN_MODEL_H

#include <string>
#include <vector>

namespace testsupport {

class ScreenModel {
 public:
  ScreenModel(int columns, int rows);

  void feed(const std::string& bytes);
  // Whether CSI n b repeats the last character (on) or is ignored, as by a terminal without it.
  void setRepeat(bool on) { m_repeat = on; }
  void resize(int columns, int rows);

  std::string rowText(int row) const;
  // Every row followed by '\n'.
  std::string text() const;
  bool contains(const std::string& text) const;
  char charAt(int x, int y) const;
  int foregroundAt(int x, int y) const;  // 0-7
  int backgroundAt(int x, int y) const;  // 0-7, or -1 for the terminal's default

  bool alternateScreen() const { return m_alternate; }
  bool cursorVisible() const { return m_cursor_visible; }
  int keyboardFlagsDepth() const { return m_kitty_depth; }
  int columns() const { return m_columns; }
  bool tabStopAt(int x) const { return x >= 0 && x < m_columns && m_tab_stops[static_cast<size_t>(x)]; }
  int cursorColumn() const { return m_x; }
  int cursorRow() const { return m_y; }

 private:
  struct ModelCell {
    char ch = ' ';
    int fg = 7;
    int bg = -1;
  };
  void clear();
  void put(char ch);
  void lineFeed();
  void reverseIndex();
  void resetTabStops();
  void tab(int count);  // count > 0: HT forwards; < 0: CBT backwards
  void apply(const std::string& params, char final);
  void sgr(const std::string& params);

  int m_columns;
  int m_rows;
  std::vector<ModelCell> m_cells;
  int m_x = 0;
  int m_y = 0;
  bool m_pending_wrap = false;
  int m_fg = 7;
  int m_bg = -1;
  bool m_alternate = false;
  bool m_cursor_visible = true;
  int m_kitty_depth = 0;
  struct Saved {
    int x = 0;
    int y = 0;
    int fg = 7;
    int bg = -1;
  };
  Saved m_saved;  // ESC 7 / ESC 8
  std::vector<bool> m_tab_stops;  // per column; every eighth at first, as on a real terminal
  std::string m_sequence;  // an escape sequence being read
  bool m_repeat = true;
  char m_last_printed = 0;  // what CSI n b repeats; none after a control sequence
};

}  // namespace testsupport

#endif
