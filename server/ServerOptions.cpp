// pounce-server's options: numbers are whole decimal numbers within their range, nothing else;
// the watchers must fit beside the rooms in ENet's peers.
#include "ServerOptions.h"

#include <cstdlib>

namespace {

// Turns the command line into RoomServer settings in one left-to-right pass, then checks the
// settings against each other. The first problem ends the parse with its reason in error; options
// may by then be partly filled, so it is only meaningful on true. Numeric values go through
// number(), whose nine-digit cap keeps strtol from overflowing even a 32-bit long; signs, spaces
// and empty text fail, while 007 reads as 7.
bool number(const std::string& text, long low, long high, long& out) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  out = std::strtol(text.c_str(), nullptr, 10);
  return out >= low && out <= high;
}

}  // namespace

// A repeated option overwrites the earlier one. --help and --version only set flags and the scan
// goes on, so a later mistake still fails the call.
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
    // Each name listed here needs its own branch below: the last else stores the value of whatever
    // is left, now just --bind, as the bind address.
    if (arg != "--port" && arg != "--max-rooms" && arg != "--bind" && arg != "--expire-after" && arg != "--ws-port" &&
        arg != "--tls-cert" && arg != "--tls-key" && arg != "--max-watchers" && arg != "--max-room-watchers" &&
        arg != "--watch-minutes") {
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
    } else if (arg == "--ws-port") {
      // With off the port keeps its earlier value; a later numeric --ws-port turns the door on
      // again.
      if (value == "off") {
        options.settings.ws = false;
      } else if (!number(value, 0, 65535, n)) {
        error = "--ws-port takes a port from 0 (any free one) to 65535, or off, not '" + value + "'";
        return false;
      } else {
        options.settings.ws = true;
        options.settings.ws_port = static_cast<std::uint16_t>(n);
      }
    } else if (arg == "--tls-cert" || arg == "--tls-key") {
      if (value.empty()) {
        error = arg + " takes a file";
        return false;
      }
      (arg == "--tls-cert" ? options.settings.tls_cert : options.settings.tls_key) = value;
    } else if (arg == "--max-watchers") {
      if (!number(value, 0, RoomServer::ENET_PEER_LIMIT, n)) {
        error = "--max-watchers takes a number from 0 to " + std::to_string(RoomServer::ENET_PEER_LIMIT) +
                ", not '" + value + "'";
        return false;
      }
      options.settings.max_watchers = static_cast<int>(n);
    } else if (arg == "--max-room-watchers") {
      if (!number(value, 1, 65535, n)) {
        error = "--max-room-watchers takes a number from 1 to 65535, not '" + value + "'";
        return false;
      }
      options.settings.room_watchers = static_cast<int>(n);
    } else if (arg == "--watch-minutes") {
      if (!number(value, 1, 600, n)) {
        error = "--watch-minutes takes minutes from 1 to 600, not '" + value + "'";
        return false;
      }
      // Widened before multiplying, so the product is computed in size_t: at the usage text's
      // 1,800 frames a minute, 30 minutes keep 54,000 frames.
      options.settings.kept_frames = static_cast<std::size_t>(n) * RoomServer::FRAMES_PER_MINUTE;
    } else {
      options.settings.bind = value;
    }
  }
  const RoomServer::Settings& s = options.settings;
  // The cross-checks wait for the end of the loop so that the order of the options does not
  // matter.
  if (s.tls_cert.empty() != s.tls_key.empty()) {
    error = "--tls-cert and --tls-key go together";
    return false;
  }
  // Testing the certificate alone is enough, since the check above ensures the key is set or empty
  // with it.
  if (!s.ws && !s.tls_cert.empty()) {
    error = "--tls-cert and --tls-key are for the WebSocket door, which --ws-port off turns off";
    return false;
  }
  // By the sum in the message, 1000 rooms leave 4095 - 2000 - 95 = 2000 watchers, so 2001 would be
  // refused.
  const int fit = RoomServer::watchersThatFit(s.max_rooms);
  if (s.max_watchers > fit) {
    error = "--max-watchers " + std::to_string(s.max_watchers) + " does not fit beside " +
            std::to_string(s.max_rooms) + " rooms: ENet's 4095 peers take 2 a room and 95 spare, leaving " +
            std::to_string(fit) + " (fewer rooms leave more)";
    return false;
  }
  return true;
}
