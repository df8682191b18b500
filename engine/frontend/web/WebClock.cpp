// emscripten_get_now is performance.now(): milliseconds with a fraction, monotonic.
#include "web/WebClock.h"

#include <emscripten.h>

namespace df {

std::int64_t WebClock::now() { return static_cast<std::int64_t>(emscripten_get_now() * 1000.0); }

void WebClock::sleepUntil(std::int64_t) {}

}  // namespace df
