// A test's own connection to the X server, through Xlib: screenshots with XGetImage, windows
// found by title with XQueryTree, and the close request a window manager would send.
#include "XClient.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>

namespace testsupport {

namespace {

::Display* dpy(void* display) { return static_cast<::Display*>(display); }

// A window that has no name gives an empty string. The name belongs to Xlib, so it is copied into
// the string before XFree releases it.
std::string titleOf(::Display* display, Window window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(display, window, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

// SFML puts its window under the root directly; without a window manager no frame is in between.
Window searchTree(::Display* display, Window under, const std::string& title, int depth) {
  Window root_return, parent_return;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, under, &root_return, &parent_return, &children, &count)) return 0;
  Window found = 0;
  // Depth first: a child's own title is tested before its subtree, and the first match ends the
  // search at every level. With depth 2 from the root it looks at children, grandchildren and
  // great-grandchildren, since a call with depth 0 still tests its direct children.
  for (unsigned int i = 0; i < count && !found; ++i) {
    if (titleOf(display, children[i]) == title) found = children[i];
    else if (depth > 0) found = searchTree(display, children[i], title, depth - 1);
  }
  // Xlib allocated the list, so it is freed whether or not a match was found; it stays null for a
  // window without children.
  if (children) XFree(children);
  return found;
}

}  // namespace

// The rectangle is clipped to the screenshot: left -2 with w 5 looks at columns 0 to 2 only. The
// bounds are tested before at(), which does no checking itself.
int Screenshot::countOther(int left, int top, int w, int h, Rgb colour) const {
  int count = 0;
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x)
      if (x >= 0 && y >= 0 && x < width && y < height && at(x, y) != colour) ++count;
  return count;
}

int Screenshot::countDifferent(const Screenshot& other) const {
  if (other.width != width || other.height != height) return width * height;
  int count = 0;
  for (size_t i = 0; i < pixels.size(); ++i)
    if (pixels[i] != other.pixels[i]) ++count;
  return count;
}

bool Screenshot::writePpm(const std::string& path) const {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  // The vector goes out as raw bytes, which works because Rgb is exactly three bytes in the order
  // P6 expects; a new field or another order there would break the picture.
  std::fwrite(pixels.data(), 3, pixels.size(), out);
  return std::fclose(out) == 0;
}

XClient::XClient() : m_display(XOpenDisplay(nullptr)) {}

XClient::~XClient() {
  // Closing the connection also makes the server destroy the windows created through it, the focus
  // thief and any remaining covers.
  if (m_display) XCloseDisplay(dpy(m_display));
}

// Check this before calling the methods below: they hand the display to Xlib without testing it
// for null.
bool XClient::connected() const { return m_display != nullptr; }

Screenshot XClient::capture() {
  Screenshot shot;
  ::Display* display = dpy(m_display);
  // Waits until the server has handled this connection's earlier requests; it does not wait for
  // other programs to finish drawing.
  XSync(display, False);
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
  // In bands: one reply for a whole 4K screen is more than the server hands out at once.
  const int band = 256;
  for (int top = 0; top < shot.height; top += band) {
    // The last band may be shorter: 2160 rows make eight bands of 256 and one of 112. Each band is
    // a separate request, so a screen that changes meanwhile can show two moments in one picture.
    const int rows = std::min(band, shot.height - top);
    XImage* image = XGetImage(display, root, 0, top, static_cast<unsigned>(shot.width),
                              static_cast<unsigned>(rows), AllPlanes, ZPixmap);
    // One failed band discards the whole picture; the caller gets a 0 by 0 screenshot.
    if (!image) return Screenshot();
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        // The shifts assume a visual with eight bits per channel and red highest: 0x336699 becomes
        // r 0x33, g 0x66, b 0x99.
        const unsigned long p = XGetPixel(image, x, y);
        shot.pixels[static_cast<size_t>(top + y) * shot.width + x] =
            Rgb{static_cast<std::uint8_t>((p >> 16) & 0xff), static_cast<std::uint8_t>((p >> 8) & 0xff),
                static_cast<std::uint8_t>(p & 0xff)};
      }
    }
    XDestroyImage(image);
  }
  return shot;
}

unsigned long XClient::findWindow(const std::string& title, int timeout_ms) {
  ::Display* display = dpy(m_display);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The body runs before the clock is tested, so a timeout of 0 still searches once.
  do {
    XSync(display, False);
    const Window found = searchTree(display, DefaultRootWindow(display), title, 2);
    if (found) {
      XWindowAttributes attributes;
      // A window that exists but is not yet mapped counts as not found and is looked for again, so
      // the result can take the focus at once.
      if (XGetWindowAttributes(display, found, &attributes) && attributes.map_state == IsViewable)
        return found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

WindowRect XClient::rectOf(unsigned long window) {
  ::Display* display = dpy(m_display);
  WindowRect rect;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return rect;
  Window child;
  // The attributes give a position relative to the parent; translating the window's own corner 0,0
  // gives the place on the screen.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rect.x, &rect.y, &child);
  rect.width = attributes.width;
  rect.height = attributes.height;
  return rect;
}

void XClient::focus(unsigned long window) {
  // The server refuses the focus to a window that is not viewable, so map it first.
  XSetInputFocus(dpy(m_display), window, RevertToParent, CurrentTime);
  XSync(dpy(m_display), False);
}

void XClient::resize(unsigned long window, int width, int height) {
  XResizeWindow(dpy(m_display), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(dpy(m_display), False);
}

void XClient::move(unsigned long window, int x, int y) {
  XMoveWindow(dpy(m_display), window, x, y);
  XSync(dpy(m_display), False);
}

void XClient::requestClose(unsigned long window) {
  ::Display* display = dpy(m_display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events it selected. This only asks: the window may still be there on return.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

unsigned long XClient::makeFocusThief() {
  ::Display* display = dpy(m_display);
  // Created once and kept for the life of the connection; later calls just give it the focus
  // again. Mapping comes before focus(), which needs a viewable window.
  if (!m_thief) {
    m_thief = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display, m_thief);
    XSync(display, False);
  }
  focus(m_thief);
  return m_thief;
}

unsigned long XClient::cover(int x, int y, int width, int height) {
  ::Display* display = dpy(m_display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // placed as asked, never focused
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  // Only the attributes named in the mask are read, so a new one needs its flag here too. The
  // server paints the background itself, so no drawing code is needed.
  const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, window);
  XSync(display, False);
  return window;
}

void XClient::uncover(unsigned long cover_window) {
  XDestroyWindow(dpy(m_display), cover_window);
  XSync(dpy(m_display), False);
}

void XClient::sync() { XSync(dpy(m_display), False); }

int xdotool(const std::string& arguments) {
  // The shell parses this line, so arguments containing spaces or special characters must arrive
  // already quoted.
  const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  // -1 means the shell did not exit normally or could not be started; 127 is the shell's own
  // status for a command it cannot find.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
