// Tells whether an X display can be reached, before SFML tries (it aborts the program
// when it cannot open one).
#ifndef DF_SFML_DISPLAY_PROBE_H
#define DF_SFML_DISPLAY_PROBE_H

#include <string>

namespace df {

// True when DISPLAY (or WAYLAND_DISPLAY, through XWayland) is set and an X connection opens;
// otherwise false with a one-line reason.
bool displayAvailable(std::string& reason);

}  // namespace df

#endif
