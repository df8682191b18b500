// The "PAUSED" box: drawn opaque at the centre of the view, above everything of the match,
// so the frozen scene shows around it.
#include "flow/PauseBox.h"

#include <string>

#include "df/Box.h"
#include "df/DisplayManager.h"
#include "df/WorldManager.h"

namespace {
// Draws a fixed block of text around the middle of the current view, one string per row. The
// position is worked out from the view on every draw, so the box keeps no state of its own.
const char* const LINES[] = {
    "+----------------------------------+",
    "|                                  |",
    "|              PAUSED              |",
    "|                                  |",
    "| Esc  resume     Enter  end match |",
    "|                                  |",
    "+----------------------------------+",
};
}  // namespace

PauseBox::PauseBox() {
  setType("PauseBox");
  setSolidness(df::SPECTRAL);
  setAltitude(df::MAX_ALTITUDE);
}

PauseBox::~PauseBox() {}

int PauseBox::draw() {
  df::DisplayManager& display = df::DisplayManager::getInstance();
  const df::Box view = df::WorldManager::getInstance().getView();
  const int rows = static_cast<int>(sizeof(LINES) / sizeof(LINES[0]));
  // Whole-number halving: 7 rows give 3, so in a view 24 high with its corner at 0 the box covers
  // rows 9 to 15.
  const int rows_above_middle = rows / 2;
  const float left = view.getCorner().getX() + view.getHorizontal() / 2;
  const float top = view.getCorner().getY() + view.getVertical() / 2 - static_cast<float>(rows_above_middle);
  for (int row = 0; row < rows; ++row) {
    // Row 2 is the "PAUSED" line, so this index must follow if LINES gains a row above it.
    const df::Color colour = row == 2 ? df::YELLOW : df::WHITE;
    // Each row is centred by itself, so the strings must stay equally long or the side borders go
    // ragged.
    display.drawString(df::Vector(left, top + static_cast<float>(row)), LINES[row], df::CENTER_JUSTIFIED,
                       colour);
  }
  return 0;
}
