// Presents frames on the terminal through the ANSI renderer and handles the terminal being
// resized, resumed or too small for the frame.
#include "terminal/TerminalScreen.h"

#include <utility>

#include "df/CellGrid.h"
#include "df/Config.h"

namespace df {

namespace {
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

void TerminalScreen::close() {
  if (!m_open) return;
  m_open = false;
  m_session->close();
}

void TerminalScreen::present(const CellGrid& frame) {
  if (!m_open) return;
  m_session->pumpInput(0);
  if (m_session->takeRedrawRequest()) m_renderer.invalidate();
  const int width = frame.getWidth();
  const int height = frame.getHeight();
  int columns = 0;
  int rows = 0;
  bool known = m_session->size(columns, rows);
  long quit_keys = m_session->quitKeysDelivered();
  bool quit_key_this_frame = quit_keys != m_quit_keys_seen;
  m_quit_keys_seen = quit_keys;
  if (known && (columns < width || rows < height)) {
    if (quit_key_this_frame || m_session->quitRequested() || !waitUntilFits(width, height)) return;
    known = m_session->size(columns, rows);
  }
  if (known) {
    m_renderer.setOrigin((columns - width) / 2, (rows - height) / 2);
  } else {
    m_renderer.setOrigin(0, 0);
  }
  m_renderer.setSynchronizedOutput(m_session->synchronizedOutput());
  m_session->write(m_renderer.render(frame, m_background));
}

bool TerminalScreen::waitUntilFits(int width, int height) {
  m_renderer.invalidate();  // the notice overwrites the picture
  int shown_columns = -1;
  int shown_rows = -1;
  for (;;) {
    int columns = 0;
    int rows = 0;
    if (!m_session->size(columns, rows) || (columns >= width && rows >= height)) return true;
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
    if (m_session->inputEnded()) return false;
  }
}

void TerminalScreen::showNotice(int width, int height, int columns, int rows) {
  const std::string lines[] = {
      "Terminal too small.",
      "Enlarge it to at least " + std::to_string(width) + "x" + std::to_string(height) + ",",
      "it is " + std::to_string(columns) + "x" + std::to_string(rows) + " now.",
      "Ctrl+C or F3 quits.",
  };
  std::string out = "\x1b[0m\x1b[2J";
  int row = 1;
  for (const std::string& line : lines) {
    if (row > rows) break;
    out += "\x1b[" + std::to_string(row) + ";1H" + line.substr(0, static_cast<size_t>(columns));
    ++row;
  }
  m_session->write(out);
}

}  // namespace df
