// A test's own connection to the X server: screenshots of the screen, finding a window by
// title, focusing, resizing and closing it the way a window manager would.
#ifndef POUNCE_TEST_X_CLIENT_H
#define POUNCE_TEST_X_CLIENT_H

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels inside the rectangle that differ from `colour`.
  int countOther(int left, int top, int w, int h, Rgb colour) const;
  int countDifferent(const Screenshot& other) const;
  bool writePpm(const std::string& path) const;
};

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
};

class XClient {
 public:
  XClient();  // connects to $DISPLAY
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool connected() const;
  Screenshot capture();
  // The first top-level window with this title, waiting up to timeout_ms; 0 when none came.
  unsigned long findWindow(const std::string& title, int timeout_ms);
  WindowRect rectOf(unsigned long window);
  void focus(unsigned long window);
  void resize(unsigned long window, int width, int height);
  // Windows open centred, and a 4K window fits the screen only from its corner.
  void move(unsigned long window, int x, int y);
  // Sends WM_DELETE_WINDOW, as a window manager's close button does.
  void requestClose(unsigned long window);
  // A plain window of our own, mapped and given the focus (to take it from another).
  unsigned long makeFocusThief();
  // A plain black window of our own over this part of the screen, not given the focus; and
  // taking it away again, which exposes what lay under it.
  unsigned long cover(int x, int y, int width, int height);
  void uncover(unsigned long cover_window);
  void sync();

 private:
  void* m_display = nullptr;
  unsigned long m_thief = 0;
};

// Runs xdotool with these arguments against $DISPLAY; its exit status.
int xdotool(const std::string& arguments);

}  // namespace testsupport

#endif
