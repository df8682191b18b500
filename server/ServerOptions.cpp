// pounce-server's options: numbers are whole decimal numbers within their range, nothing else.
#include "ServerOptions.h"

#include <cstdlib>

namespace {

bool number(const std::string& text, long low, long high, long& out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  out = std::strtol(text.c_str(), nullptr, 10);
  return out >= low && out <= high;
}

}  // namespace

bool parseServerOptions(int argc, const char* const* argv, ServerOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    if (arg != "--port" && arg != "--max-rooms" && arg != "--bind" && arg != "--expire-after") {
      error = "unknown option '" + arg + "'";
      return false;
    }
    if (i + 1 >= argc) {
      error = arg + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    long n = 0;
    if (arg == "--port") {
      if (!number(value, 0, 65535, n)) {
        error = "--port takes a port from 0 (any free one) to 65535, not '" + value + "'";
        return false;
      }
      options.settings.port = static_cast<std::uint16_t>(n);
    } else if (arg == "--max-rooms") {
      if (!number(value, 1, RoomServer::MAX_ROOMS_LIMIT, n)) {
        error = "--max-rooms takes a number from 1 to " + std::to_string(RoomServer::MAX_ROOMS_LIMIT) + ", not '" +
                value + "'";
        return false;
      }
      options.settings.max_rooms = static_cast<int>(n);
    } else if (arg == "--expire-after") {
      if (!number(value, 1, 86400, n)) {
        error = "--expire-after takes seconds from 1 to 86400, not '" + value + "'";
        return false;
      }
      options.settings.expire_s = static_cast<int>(n);
    } else {
      options.settings.bind = value;
    }
  }
  return true;
}
