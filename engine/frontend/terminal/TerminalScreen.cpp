// Presents frames on the terminal through the ANSI renderer and handles the terminal being
// resized, resumed or too small for the frame.
#include "terminal/TerminalScreen.h"

#include <utility>

#include "df/CellGrid.h"
#include "df/Config.h"

namespace df {

namespace {
// Longest single wait for input while the too-small notice is up; the size is read again after
// each wait.
const int NOTICE_POLL_MS = 100;
}

TerminalScreen::TerminalScreen(std::shared_ptr<TerminalSession> session)
    : m_session(std::move(session)) {}

TerminalScreen::~TerminalScreen() { close(); }

int TerminalScreen::open(const Config& config, std::string& error) {
  if (m_open) return 0;
  if (m_session->open(error) != 0) return -1;
  m_background = config.background_color;
  m_renderer.invalidate();
  m_open = true;
  return 0;
}

// m_open lets an open be matched by one session close only. The session counts its users, so
// closing twice, here and from the destructor, would take it away from the key source sharing it.
void TerminalScreen::close() {
  if (!m_open) return;
  m_open = false;
  m_session->close();
}

void TerminalScreen::present(const CellGrid& frame) {
  if (!m_open) return;
  m_session->pumpInput(0);
  // Has to come before tabStopColumns() is read below: taking the request also makes the session
  // set its tab stops for the new width.
  if (m_session->takeRedrawRequest()) m_renderer.invalidate();
  const int width = frame.getWidth();
  const int height = frame.getHeight();
  int columns = 0;
  int rows = 0;
  bool known = m_session->size(columns, rows);
  long quit_keys = m_session->quitKeysDelivered();
  // The key source raises this count when it hands the game F3 or Ctrl+C, so a changed count means
  // the game has a quit to act on and must not be held up by the notice.
  bool quit_key_this_frame = quit_keys != m_quit_keys_seen;
  m_quit_keys_seen = quit_keys;
  if (known && (columns < width || rows < height)) {
    if (quit_key_this_frame || m_session->quitRequested() || !waitUntilFits(width, height)) return;
    // The wait normally ends because of a resize, so the size read before it is out of date.
    known = m_session->size(columns, rows);
  }
  int origin_x = 0;
  int origin_y = 0;
  // A frame 80 wide in 101 columns starts at column 10, and the odd spare column falls on the
  // right. With the size unknown the frame goes to the top left corner.
  if (known) {
    origin_x = (columns - width) / 2;
    origin_y = (rows - height) / 2;
  }
  m_renderer.setOrigin(origin_x, origin_y);
  m_renderer.setSynchronizedOutput(m_session->synchronizedOutput());
  m_renderer.setRepeat(m_session->repeatsCharacters());
  m_renderer.setTabStops(m_session->tabStopColumns());

  const bool notice = m_notices_allowed && !m_session->kittyKeyboard();
  // Rows count from 0: a 24-row frame in 30 rows has origin_y 3, so below is 27 and rows 27 to 29
  // are free.
  const int below = origin_y + height;  // the first terminal row under the picture
  const bool room_below = known && below < rows;
  if (notice && !room_below) {
    // Over the picture's bottom row, centred, for as long as the notice is allowed.
    CellGrid with_notice = frame;
    const std::string& line = noReleaseNotice().front();
    // A line as wide as the frame or wider starts at column 0 and is cut at the right edge by the
    // loop.
    int start = line.size() < static_cast<size_t>(width) ? (width - static_cast<int>(line.size())) / 2 : 0;
    for (size_t i = 0; i < line.size() && start + static_cast<int>(i) < width; ++i) {
      with_notice.set(start + static_cast<int>(i), height - 1, Cell{line[i], WHITE});
    }
    m_session->write(m_renderer.render(with_notice, m_background));
    return;
  }
  m_session->write(m_renderer.render(frame, m_background));
  // A clear took away whatever was written below the picture.
  if (m_renderer.lastRenderCleared()) m_notice_row = -1;
  // Written once per position, not every frame; a clear or a moved picture makes m_notice_row
  // differ from below and brings it back.
  if (notice && room_below && m_notice_row != below) {
    writeNoticeBelow(below, rows, columns, true);
  } else if (!notice && m_notice_row >= 0) {
    writeNoticeBelow(m_notice_row, rows, columns, false);
  }
}

void TerminalScreen::allowNotices(bool allowed) { m_notices_allowed = allowed; }

const std::vector<std::string>& TerminalScreen::noReleaseNotice() {
  static const std::vector<std::string> lines = {
      "This terminal reports no key releases: held keys are guessed. Use kitty or foot.",
      "Two players cannot hold keys at once here: a key counts as held while it",
      "auto-repeats, and auto-repeat follows only the last key pressed. Ghostty,",
      "Alacritty or the window front end (frontend = window in df-config.txt) work too.",
  };
  return lines;
}

void TerminalScreen::writeNoticeBelow(int first_row, int rows, int columns, bool shown) {
  const std::vector<std::string>& lines = noReleaseNotice();
  std::string out;
  // Only the foreground changes, so what the renderer erases keeps the picture's background.
  if (shown) out += "\x1b[37m";
  for (size_t i = 0; i < lines.size() && first_row + static_cast<int>(i) < rows; ++i) {
    // Cursor addresses count from 1, hence the + 1. The row is erased first, which is all that
    // happens when the notice is being taken away.
    out += "\x1b[" + std::to_string(first_row + static_cast<int>(i) + 1) + ";1H\x1b[2K";
    // Cut to the terminal's width so that a long line can't wrap onto the next row.
    if (shown) out += lines[i].substr(0, static_cast<size_t>(columns));
  }
  m_session->write(out);
  // These bytes moved the cursor without the renderer knowing, so its remembered position no
  // longer holds.
  m_renderer.forgetCursor();
  m_notice_row = shown ? first_row : -1;
}

bool TerminalScreen::waitUntilFits(int width, int height) {
  m_renderer.invalidate();  // the notice overwrites the picture
  int shown_columns = -1;
  int shown_rows = -1;
  for (;;) {
    int columns = 0;
    int rows = 0;
    // An unreadable size counts as fitting, since there is nothing to compare and the game would
    // otherwise hang here.
    if (!m_session->size(columns, rows) || (columns >= width && rows >= height)) return true;
    // Drawn again only when the size differs from the one shown; the starting -1 matches no real
    // size, so the first pass draws.
    if (columns != shown_columns || rows != shown_rows) {
      showNotice(width, height, columns, rows);
      shown_columns = columns;
      shown_rows = rows;
    }
    m_session->pumpInput(NOTICE_POLL_MS);
    if (m_session->takeRedrawRequest()) shown_columns = -1;  // resized or resumed: show again
    if (m_session->quitQueued()) {
      // The notice says F3 and Ctrl+C quit: they end the game whatever screen is behind it.
      m_session->quitFromNotice();
      return false;
    }
    // With input ended no quit key can come, and pumpInput would return at once, turning this loop
    // into a busy one.
    if (m_session->inputEnded()) return false;
  }
}

void TerminalScreen::showNotice(int width, int height, int columns, int rows) {
  const std::string lines[] = {
      "Terminal too small.",
      "Enlarge it to at least " + std::to_string(width) + "x" + std::to_string(height) + ",",
      "it is " + std::to_string(columns) + "x" + std::to_string(rows) + " now.",
      "Ctrl+C or F3 quits.",
      "",
      "In kitty, start it at that size:",
      "kitty -o initial_window_width=" + std::to_string(width) +
          "c -o initial_window_height=" + std::to_string(height) + "c",
      "or make its font smaller with Ctrl+Shift+minus.",
  };
  // Attributes are reset before the clear, so the blank screen doesn't take on the picture's last
  // colours.
  std::string out = "\x1b[0m\x1b[2J";
  int row = 1;
  for (const std::string& line : lines) {
    // A low terminal loses the last lines first; the quit hint is the fourth, so it shows from
    // four rows up.
    if (row > rows) break;
    out += "\x1b[" + std::to_string(row) + ";1H" + line.substr(0, static_cast<size_t>(columns));
    ++row;
  }
  m_session->write(out);
}

}  // namespace df
