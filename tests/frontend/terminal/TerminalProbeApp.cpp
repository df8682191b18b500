// A tiny program on the terminal front end for the pseudo-terminal tests: shows a title and
// the key events it got, quits on F3 or a close request, crashes on F2 when asked to, and lets
// the front end show its notices when asked to.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "df/CellGrid.h"
#include "df/Config.h"
#include "terminal/TerminalFrontEnd.h"

namespace {

void drawText(df::CellGrid& grid, int x, int y, const std::string& text, df::Color color) {
  for (size_t i = 0; i < text.size(); ++i) {
    grid.set(x + static_cast<int>(i), y, df::Cell{text[i], color});
  }
}

}  // namespace

int main(int argc, char** argv) {
  // "--abort-on-f2": F2 calls abort(); "--fault-on-f2": F2 writes through a bad pointer.
  // "--ignore-sighup": SIGHUP is ignored before the terminal is taken, as nohup does.
  std::string crash_mode = argc > 1 ? argv[1] : "";
  if (crash_mode == "--ignore-sighup") signal(SIGHUP, SIG_IGN);
  bool notices = false;
  for (int i = 1; i < argc; ++i) notices = notices || std::strcmp(argv[i], "--notices") == 0;
  df::Config config;
  df::FrontEnd front = df::makeTerminalFrontEnd(nullptr);
  std::string error;
  if (front.screen->open(config, error) != 0 || front.keys->open(config, error) != 0 ||
      front.audio->open(config, error) != 0) {
    std::fprintf(stderr, "terminal front end: %s\n", error.c_str());
    return 2;
  }
  front.screen->allowNotices(notices);
  std::deque<std::string> events;
  std::set<df::Keyboard::Key> held;
  bool quit = false;
  while (!quit) {
    std::vector<df::KeyInput> inputs;
    bool close_requested = false;
    front.keys->poll(inputs, close_requested);
    for (const df::KeyInput& in : inputs) {
      bool pressed = in.action == df::KEY_PRESSED;
      events.push_back(df::Keyboard::keyName(in.key) + (pressed ? "+" : "-"));
      if (events.size() > 8) events.pop_front();
      if (pressed) {
        held.insert(in.key);
      } else {
        held.erase(in.key);
      }
      if (pressed && in.key == df::Keyboard::F3) quit = true;
      if (pressed && in.key == df::Keyboard::F2) {
        if (crash_mode == "--abort-on-f2") std::abort();
        if (crash_mode == "--fault-on-f2") {
          volatile std::uintptr_t address = 16;  // unmapped, and not null for the sanitizers
          *reinterpret_cast<volatile int*>(address) = 1;
        }
      }
    }
    if (close_requested) quit = true;

    df::CellGrid grid(config.window_horizontal_chars, config.window_vertical_chars);
    drawText(grid, 0, 0, "PROBE READY", df::GREEN);
    drawText(grid, 0, 5, std::string(40, '='), df::CYAN);
    std::string line = "events:";
    for (const std::string& e : events) line += " " + e;
    drawText(grid, 0, 2, line, df::WHITE);
    line = "held:";
    for (df::Keyboard::Key key : held) line += " " + df::Keyboard::keyName(key);
    drawText(grid, 0, 3, line, df::YELLOW);
    front.screen->present(grid);
    usleep(20000);
  }
  front.audio->close();
  front.keys->close();
  front.screen->close();
  return 0;
}
