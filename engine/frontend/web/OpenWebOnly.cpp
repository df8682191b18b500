// openFrontEnd for the browser build: "auto" and "web" give the page's front end, "headless"
// the null one; the window and terminal front ends do not exist in a page.
#include "df/Config.h"
#include "df/FrontEnd.h"
#include "headless/HeadlessFrontEnd.h"
#include "web/WebFrontEnd.h"

namespace df {

FrontEnd openFrontEnd(const Config& config, std::string& error) {
  if (config.frontend == "auto") return makeWebFrontEnd();
  if (config.frontend == "headless") return makeHeadlessFrontEnd();
  error = "front end '" + config.frontend + "' is not available in a browser (use auto or headless)";
  return FrontEnd{};
}

}  // namespace df
