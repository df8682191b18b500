// What a front end shows frames on: a window, a terminal, or nothing (headless).
// The core hands it each finished frame of cells; it owns no game state.
#ifndef DF_SCREEN_H
#define DF_SCREEN_H

#include <string>

namespace df {

class CellGrid;
struct Config;

class Screen {
 public:
  virtual ~Screen() = default;
  // 0 on success; -1 with a one-line reason in `error`.
  virtual int open(const Config& config, std::string& error) = 0;
  // Shows a finished frame. May block (a terminal too small waits until it fits).
  virtual void present(const CellGrid& frame) = 0;
  // Whether the front end's own notices (a terminal that cannot report key releases) may be
  // shown with the frames that follow: the game allows them on its title, not during play.
  virtual void allowNotices(bool allowed) { (void)allowed; }
  // True while it holds the terminal the program was started in (raw, alternate screen): what
  // the player must read on stderr then waits until the terminal is given back.
  virtual bool holdsTerminal() const { return false; }
  virtual void close() = 0;
};

}  // namespace df

#endif
