// Picks the front end the configuration names: headless, terminal or window;
// "auto" takes the window when a display is available, else the terminal.
#include <string>

#include "df/Config.h"
#include "df/FrontEnd.h"
#include "headless/HeadlessFrontEnd.h"

namespace df {

FrontEnd openFrontEnd(const Config& config, std::string& error) {
  if (config.frontend == "headless") return makeHeadlessFrontEnd();
  error = "no front end '" + config.frontend + "' in this build";
  return FrontEnd{};
}

}  // namespace df
