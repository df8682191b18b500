// The browser's screen: each finished frame goes to the page's canvas painter, which redraws
// only the cells that changed since the frame before.
#ifndef DF_WEB_SCREEN_H
#define DF_WEB_SCREEN_H

#include <vector>

#include "df/platform/Screen.h"

namespace df {

class WebScreen : public Screen {
 public:
  int open(const Config& config, std::string& error) override;
  void present(const CellGrid& frame) override;
  void close() override;

 private:
  // Two bytes a cell, row by row: the character, then the colour code (0-7).
  std::vector<unsigned char> m_cells;
};

}  // namespace df

#endif
