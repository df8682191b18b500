// Opening and closing the terminal (modes, alternate screen, protocol detection) and the
// plain I/O on it: reading and decoding input, writing output, its size.
#include "terminal/TerminalSession.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "df/LogManager.h"
#include "terminal/TabStops.h"
#include "terminal/TerminalSignals.h"

namespace df {

namespace {

// Answers to these arrive in order; the device attributes answer comes from every terminal.
const char KEYBOARD_AND_SYNC_QUERIES[] = "\x1b[?u\x1b[?2026$p";
const char DEVICE_ATTRIBUTES_QUERY[] = "\x1b[c";
// The repeat probe writes a blank at the start of row 2, asks to repeat it twice and asks where
// the cursor is: in column 4 where the terminal repeats characters, in column 2 where not. Row
// 2, because a terminal that answered the private report with the plain one would, on row 1,
// send exactly what F3 with modifiers sends.
const char REPEAT_PROBE[] = "\x1b[2H \x1b[2b\x1b[?6n";
const int REPEAT_PROBE_ROW = 2;
const int REPEAT_PROBE_COLUMN = 4;
const long DETECTION_TIMEOUT_MS = 300;

const char LEGACY_NOTICE[] =
    "This terminal cannot report key releases: a key counts as held while it auto-repeats, and "
    "two players cannot hold keys at once (auto-repeat follows only the last key pressed); "
    "kitty, foot, Ghostty, Alacritty or the window front end play properly.";

bool g_session_taken = false;  // one terminal, one session at a time

void writeFully(const std::string& bytes, int fd = STDOUT_FILENO) {
  const char* data = bytes.data();
  size_t len = bytes.size();
  while (len > 0) {
    ssize_t n = ::write(fd, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd out = {fd, POLLOUT, 0};
        ::poll(&out, 1, 100);
        continue;
      }
      return;
    }
    data += n;
    len -= static_cast<size_t>(n);
  }
}

struct termios rawModes(const struct termios& saved) {
  struct termios raw = saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;  // reads never block; poll() does the waiting
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

TerminalSession::~TerminalSession() {
  if (m_users > 0) {
    m_users = 1;
    close();
  }
}

long TerminalSession::nowMs() {
  using namespace std::chrono;
  return static_cast<long>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int TerminalSession::open(std::string& error) {
  if (m_users > 0) {
    ++m_users;
    return 0;
  }
  if (openTerminal(error) != 0) return -1;
  m_users = 1;
  return 0;
}

int TerminalSession::openTerminal(std::string& error) {
  if (!isatty(STDIN_FILENO)) {
    error = "the terminal front end needs a terminal, but standard input is not one";
    return -1;
  }
  if (!isatty(STDOUT_FILENO)) {
    error = "the terminal front end needs a terminal, but standard output is not one";
    return -1;
  }
  if (g_session_taken) {
    error = "the terminal is already in use by another terminal session";
    return -1;
  }
  struct termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    error = "cannot read the terminal's settings";
    return -1;
  }
  struct termios raw = rawModes(saved);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    error = "cannot switch the terminal to raw mode";
    return -1;
  }
  g_session_taken = true;
  m_input_ended = false;
  m_quit_requested = false;
  m_queue.clear();
  // From here on every way out restores the saved modes, even during the detection wait.
  // The alternate screen is taken before the queries: the repeat probe writes on the screen.
  const std::string leave = "\x1b[0m\x1b[?25h\x1b[?1049l";
  const std::string screen = "\x1b[?1049h\x1b[?25l";
  terminal_signals::install(leave, saved, screen, raw);
  writeFully(screen);

  detectFeatures();
  if (!m_kitty) LogManager::getInstance().writeLog("TerminalSession::open(): %s", LEGACY_NOTICE);

  std::string enter = screen + "\x1b[2J";
  if (m_kitty) enter += "\x1b[>11u";  // disambiguate, event types, all keys as escape codes
  std::string restore;
  if (m_kitty) restore += "\x1b[<u";
  // Ends a synchronized update cut short by a signal; a terminal without the mode never gets it.
  if (m_sync) restore += "\x1b[?2026l";
  restore += leave;
  m_restore = restore;
  m_enter = enter;
  m_tab_columns = 0;
  terminal_signals::setSequences(restore, enter);
  writeFully(enter);
  setTabStops();
  return 0;
}

void TerminalSession::setTabStops() {
  int columns = 0;
  int rows = 0;
  if (!size(columns, rows)) return;
  columns = std::min(columns, TabStops::MAX_COLUMNS);
  if (columns == m_tab_columns) return;
  // Stops are the terminal's, not the screen's: the standard ones go back before anything
  // else on every way out, and a resume sets the game's again.
  const std::string game = TabStops::gameStops(columns);
  terminal_signals::setSequences(TabStops::standardStops(columns) + m_restore, m_enter + game);
  writeFully(game);
  m_tab_columns = columns;
}

void TerminalSession::detectFeatures() {
  m_kitty = false;
  m_sync = false;
  m_repeat = false;
  int columns = 0;
  int rows = 0;
  bool probe_repeat = size(columns, rows) && rows >= REPEAT_PROBE_ROW && columns >= REPEAT_PROBE_COLUMN;
  writeFully(std::string(KEYBOARD_AND_SYNC_QUERIES) + (probe_repeat ? REPEAT_PROBE : "") +
             DEVICE_ATTRIBUTES_QUERY);
  long deadline = nowMs() + DETECTION_TIMEOUT_MS;
  bool answered = false;
  while (!answered && !m_input_ended) {
    long left = deadline - nowMs();
    if (left <= 0) break;
    pumpInput(static_cast<int>(left));
    // Replies are taken out; keys typed meanwhile stay queued for the key source.
    std::vector<DecodedInput> kept;
    for (const DecodedInput& in : m_queue) {
      switch (in.kind) {
        case DecodedInput::KEYBOARD_FLAGS_REPLY: m_kitty = true; break;
        case DecodedInput::MODE_REPLY:
          if (in.value == 2026) m_sync = in.state == 1 || in.state == 2;
          break;
        case DecodedInput::CURSOR_POSITION_REPLY:
          m_repeat = in.value == REPEAT_PROBE_ROW && in.state == REPEAT_PROBE_COLUMN;
          break;
        case DecodedInput::DEVICE_ATTRIBUTES_REPLY: answered = true; break;
        default: kept.push_back(in); break;
      }
    }
    m_queue.swap(kept);
  }
}

void TerminalSession::close() {
  if (m_users <= 0) return;
  if (--m_users > 0) return;
  terminal_signals::restoreAndUninstall();
  g_session_taken = false;
  m_queue.clear();
}

bool TerminalSession::isOpen() const { return m_users > 0; }
bool TerminalSession::kittyKeyboard() const { return m_kitty; }
bool TerminalSession::synchronizedOutput() const { return m_sync; }
bool TerminalSession::repeatsCharacters() const { return m_repeat; }
int TerminalSession::tabStopColumns() const { return m_tab_columns; }

void TerminalSession::pumpInput(int timeout_ms) {
  if (m_input_ended) return;
  struct pollfd in = {STDIN_FILENO, POLLIN, 0};
  int ready = ::poll(&in, 1, timeout_ms < 0 ? 0 : timeout_ms);
  if (ready <= 0) return;  // nothing, or interrupted by a signal (resize, resume)
  if (in.revents & POLLIN) readAvailable();
  if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) m_input_ended = true;
}

void TerminalSession::readAvailable() {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n < 0) {
      m_input_ended = true;  // EIO: the terminal hung up
      return;
    }
    if (n == 0) return;
    size_t first = m_queue.size();
    m_decoder.feed(buffer, static_cast<size_t>(n), m_queue);
    long now = nowMs();
    m_last_bytes_ms = now;
    for (size_t i = first; i < m_queue.size(); ++i) m_queue[i].arrived_ms = now;
    if (static_cast<size_t>(n) < sizeof buffer) return;
  }
}

void TerminalSession::settleInput() {
  if (!m_decoder.hasPending()) return;
  long now = nowMs();
  if (now - m_last_bytes_ms < SETTLE_MS) return;
  size_t first = m_queue.size();
  m_decoder.flush(m_queue);
  for (size_t i = first; i < m_queue.size(); ++i) m_queue[i].arrived_ms = now;
}

void TerminalSession::takeInputs(std::vector<DecodedInput>& out) {
  out.insert(out.end(), m_queue.begin(), m_queue.end());
  m_queue.clear();
}

bool TerminalSession::quitQueued() const {
  for (const DecodedInput& in : m_queue) {
    if (in.kind == DecodedInput::CLOSE_REQUEST) return true;
    if (in.kind == DecodedInput::KEY && in.key == Keyboard::F3 && in.type == KeyEventType::PRESS) {
      return true;
    }
  }
  return false;
}

void TerminalSession::quitFromNotice() {
  std::vector<DecodedInput> kept;
  for (const DecodedInput& in : m_queue) {
    if (in.kind == DecodedInput::CLOSE_REQUEST) continue;
    if (in.kind == DecodedInput::KEY && in.key == Keyboard::F3) continue;
    kept.push_back(in);
  }
  m_queue.swap(kept);
  m_quit_requested = true;
}

bool TerminalSession::quitRequested() const { return m_quit_requested; }

bool TerminalSession::inputEnded() const { return m_input_ended; }

void TerminalSession::noteQuitKeyDelivered() { ++m_quit_keys; }
long TerminalSession::quitKeysDelivered() const { return m_quit_keys; }

void TerminalSession::write(const std::string& bytes) {
  if (m_users > 0 && !bytes.empty()) writeFully(bytes);
}

bool TerminalSession::size(int& columns, int& rows) const {
  struct winsize ws;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool TerminalSession::takeRedrawRequest() {
  if (!terminal_signals::takeRedrawRequest()) return false;
  if (m_users > 0) setTabStops();
  return true;
}

long TerminalSession::resumeCount() const { return terminal_signals::resumeCount(); }

void TerminalSession::suspend() {
  if (m_users > 0) raise(SIGTSTP);
}

}  // namespace df
