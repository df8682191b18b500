// Tells whether an X display can be reached by opening and closing a connection to it.
// SFML's window talks X11 only, so a Wayland session needs XWayland's DISPLAY.
#include "sfml/SfmlDisplayProbe.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace df {

bool displayAvailable(std::string& reason) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool has_display = display && *display;
  if (!has_display && !(wayland && *wayland)) {
    reason = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  ::Display* connection = XOpenDisplay(nullptr);
  if (!connection) {
    reason = has_display ? "cannot open the X display '" + std::string(display) + "'"
                         : "cannot open an X display (WAYLAND_DISPLAY is set but DISPLAY is not)";
    return false;
  }
  XCloseDisplay(connection);
  return true;
}

}  // namespace df
