// The window's Expose events, on an X connection of the watch's own: each connection chooses the
// events it hears, so SFML's connection and its event queue are left as they are.
#include "sfml/SfmlExposeWatch.h"

#include <X11/Xlib.h>

namespace df {

SfmlExposeWatch::~SfmlExposeWatch() { stop(); }

bool SfmlExposeWatch::start(unsigned long window) {
  stop();
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XSelectInput(display, window, ExposureMask);
  // Once the server has taken the request, any later exposure reaches this connection; one that
  // came before is covered by the window's first picture, drawn after this returns.
  XSync(display, False);
  m_display = display;
  return true;
}

void SfmlExposeWatch::stop() {
  if (m_display == nullptr) return;
  XCloseDisplay(static_cast<::Display*>(m_display));
  m_display = nullptr;
}

bool SfmlExposeWatch::watching() const { return m_display != nullptr; }

bool SfmlExposeWatch::exposed() {
  if (m_display == nullptr) return false;
  ::Display* display = static_cast<::Display*>(m_display);
  bool exposed = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose) exposed = true;
  }
  return exposed;
}

}  // namespace df
