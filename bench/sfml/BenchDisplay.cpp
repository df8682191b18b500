// The X display for the window benchmarks, and their working folder with the font.
// A private Xvfb lives until the benchmark program ends, since SFML keeps its X connection.
#include "BenchDisplay.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "XvfbServer.h"
#include "sfml/SfmlDisplayProbe.h"

namespace benchsupport {

bool haveDisplay(std::string& reason) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    static testsupport::XvfbServer server(1280, 1024);
    if (!server.started()) {
      reason = "no display and " + server.failure();
      return false;
    }
  }
  return df::displayAvailable(reason);
}

std::string makeWorkFolder() {
  std::string pattern = "/tmp/pounce-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return "";
  std::filesystem::current_path(pattern);
  if (symlink(POUNCE_FONT_PATH, "df-font.ttf") != 0) return "";
  return pattern;
}

void removeWorkFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::current_path("/tmp", ec);
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

}  // namespace benchsupport
