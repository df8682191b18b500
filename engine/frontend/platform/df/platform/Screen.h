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
  virtual void close() = 0;
};

}  // namespace df

#endif
