// Hands the page one buffer of character and colour bytes a frame; the page keeps the last
// frame it painted and compares, so an unchanged cell costs no drawing.
#include "web/WebScreen.h"

#include <emscripten.h>

#include "df/CellGrid.h"
#include "df/Config.h"

namespace df {

int WebScreen::open(const Config& config, std::string& error) {
  // The window's pixel size gives the page the picture's proportions.
  const int drawn = EM_ASM_INT({ return Module.pounceScreenOpen($0, $1, $2, $3, $4) ? 1 : 0; },
                               config.window_horizontal_chars, config.window_vertical_chars,
                               config.window_horizontal_pixels, config.window_vertical_pixels,
                               static_cast<int>(config.background_color));
  if (drawn == 0) {
    error = "this browser gives the page no canvas to draw on (it may be turned off in its settings)";
    return -1;
  }
  return 0;
}

void WebScreen::present(const CellGrid& frame) {
  const int width = frame.getWidth();
  const int height = frame.getHeight();
  m_cells.resize(static_cast<size_t>(width * height * 2));
  size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Cell cell = frame.get(x, y);
      m_cells[at++] = static_cast<unsigned char>(cell.ch);
      m_cells[at++] = static_cast<unsigned char>(cell.color < 0 ? WHITE : cell.color);
    }
  }
  EM_ASM({ Module.pounceScreenPresent($0, $1, $2); }, m_cells.data(), width, height);
}

void WebScreen::close() {
  EM_ASM({ Module.pounceScreenClose(); });
}

}  // namespace df
