// Drives ncurses off-screen: newterm on a temporary file, one refresh per frame, the bytes
// of each refresh counted; the cursor hidden and left where drawing leaves it (leaveok). Every pair has the picture's black background, so a blank looks the
// same in any of them: it takes the pair of the glyph before it, sparing ncurses colour changes
// that nothing on the screen needs, as the renderer spares them.
#include "CursesPlayback.h"

#include <curses.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace benchdata {

namespace {

// ncurses writes to the stream's file descriptor itself: its growth is what was written.
double sizeOf(FILE* file) {
  std::fflush(file);
  struct stat info;
  return fstat(fileno(file), &info) == 0 ? static_cast<double>(info.st_size) : 0.0;
}

}  // namespace

PlaybackBytes playThroughCurses(const std::vector<df::CellGrid>& frames, bool colour,
                                const char* terminal) {
  PlaybackBytes result;
  if (frames.empty()) return result;
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  setenv("COLUMNS", "80", 1);
  setenv("LINES", "24", 1);
  SCREEN* screen = newterm(terminal, out, in);
  if (screen == nullptr) {
    std::fclose(out);
    std::fclose(in);
    return result;
  }
  set_term(screen);
  // As the game's own screen: the cursor hidden, and left wherever drawing leaves it, so
  // ncurses spends no bytes parking a cursor nobody sees.
  curs_set(0);
  leaveok(stdscr, TRUE);
  if (colour) {
    // The default pair is white on black, the picture's background, so that ncurses knows a
    // cleared screen already shows every blank, as the renderer knows it.
    start_color();
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (short c = 0; c < 7; ++c) init_pair(static_cast<short>(c + 1), c, COLOR_BLACK);
  }
  double before = sizeOf(out);  // the terminal's set-up strings belong to no frame

  for (size_t i = 0; i < frames.size(); ++i) {
    const df::CellGrid& frame = frames[i];
    for (int y = 0; y < frame.getHeight(); ++y) {
      chtype pair = 0;  // a blank keeps the pair of the glyph before it: no colour switch
      for (int x = 0; x < frame.getWidth(); ++x) {
        df::Cell cell = frame.get(x, y);
        unsigned char ch = static_cast<unsigned char>(cell.ch);
        if (ch < 0x20 || ch >= 0x7f) ch = '?';
        if (colour && ch != ' ') {
          int c = (cell.color >= df::BLACK && cell.color <= df::WHITE) ? cell.color : df::WHITE;
          pair = c == df::WHITE ? 0 : COLOR_PAIR(c + 1);
        }
        mvaddch(y, x, ch | (colour ? pair : 0));
      }
    }
    refresh();
    double after = sizeOf(out);
    double written = after - before;
    before = after;
    if (i == 0) {
      result.first = written;
    } else {
      result.later += written;
    }
  }
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  return result;
}

}  // namespace benchdata
