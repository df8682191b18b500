// The X display the window benchmarks draw on: the user's own when DISPLAY is set, otherwise a
// private Xvfb kept for the whole run; and a working folder holding the font.
#ifndef POUNCE_BENCH_DISPLAY_H
#define POUNCE_BENCH_DISPLAY_H

#include <string>

namespace benchsupport {

// True when a display can be used; otherwise false with the reason to print.
bool haveDisplay(std::string& reason);

// Makes a fresh folder under /tmp the working directory and links df-font.ttf into it.
// Returns its path (empty on failure).
std::string makeWorkFolder();
void removeWorkFolder(const std::string& path);

}  // namespace benchsupport

#endif
