// The terminal as the engine's screen: each frame drawn with the changed cells only, centred
// in the terminal; a terminal smaller than the frame shows a notice and waits until it fits.
#ifndef DF_TERMINAL_SCREEN_H
#define DF_TERMINAL_SCREEN_H

#include <memory>
#include <string>
#include <vector>

#include "df/Color.h"
#include "df/platform/Screen.h"
#include "terminal/AnsiRenderer.h"
#include "terminal/TerminalSession.h"

namespace df {

class TerminalScreen : public Screen {
 public:
  explicit TerminalScreen(std::shared_ptr<TerminalSession> session);
  ~TerminalScreen() override;

  int open(const Config& config, std::string& error) override;
  // Blocks while the terminal is too small, reading input meanwhile; F3 or a close request on
  // the notice asks the game to close (the key itself reaches no game screen). Does not block
  // the frame in which the game got a quit key of its own.
  void present(const CellGrid& frame) override;
  // In a terminal without key releases, frames shown while notices are allowed carry a notice
  // saying so: in the rows below the picture when the terminal has them, else over the
  // picture's bottom row.
  void allowNotices(bool allowed) override;
  bool holdsTerminal() const override { return m_open; }
  void close() override;

  // The notice, a line at most 80 columns wide each; the first line says it alone.
  static const std::vector<std::string>& noReleaseNotice();

 private:
  // True once the frame fits; false when a quit is waiting.
  bool waitUntilFits(int width, int height);
  void showNotice(int width, int height, int columns, int rows);
  // Writes the no-release notice below the picture, or erases it from there.
  void writeNoticeBelow(int first_row, int rows, int columns, bool shown);

  std::shared_ptr<TerminalSession> m_session;
  AnsiRenderer m_renderer;
  Color m_background = BLACK;
  bool m_open = false;
  long m_quit_keys_seen = 0;
  bool m_notices_allowed = false;
  int m_notice_row = -1;  // the terminal row the notice below the picture starts on; -1: none
};

}  // namespace df

#endif
