// openFrontEnd for programs that only ever run headless (tests, the match runner):
// "headless" and "auto" both give the headless front end; any other name is refused.
#include "df/Config.h"
#include "df/FrontEnd.h"
#include "headless/HeadlessFrontEnd.h"

namespace df {

FrontEnd openFrontEnd(const Config& config, std::string& error) {
  if (config.frontend == "headless" || config.frontend == "auto") return makeHeadlessFrontEnd();
  error = "front end '" + config.frontend + "' is not available here (only \"headless\")";
  return FrontEnd{};
}

}  // namespace df
