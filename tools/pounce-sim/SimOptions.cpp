// Command-line parsing for pounce-sim: every option takes one value, numbers are plain
// decimal, and anything else stops the run before it starts.
#include "SimOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "protocol/RoomCode.h"

namespace sim {

namespace {

// Decimal digits only, within [low, high].
bool parseNumber(const std::string& text, unsigned long long low, unsigned long long high,
                 unsigned long long& out) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  errno = 0;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

bool parseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (option == "--demo") {
      options.demo = true;
      continue;
    }
    if (option == "--no-direct") {
      options.no_direct = true;
      continue;
    }
    if (option == "--room") {
      options.room = true;
      // The code is optional: a next word that is not an option is it.
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        const std::string typed = argv[++i];
        if (!normalRoomCode(typed, options.room_code)) {
          error = "--room takes a code of 5 letters and digits (as the server gave it), not '" + typed + "'";
          return false;
        }
      }
      continue;
    }
    if (option != "--data" && option != "--frames" && option != "--input" && option != "--seed" &&
        option != "--trace" && option != "--screen" && option != "--record" && option != "--cpu" &&
        option != "--host" && option != "--join" && option != "--input-delay" && option != "--server") {
      error = "unknown argument '" + option + "'";
      return false;
    }
    if (i + 1 >= argc) {
      error = option + " needs a value";
      return false;
    }
    std::string value = argv[++i];
    unsigned long long number = 0;
    if (option == "--data") {
      if (value.empty()) {
        error = "--data needs a folder";
        return false;
      }
      options.data_dir = value;
    } else if (option == "--input") {
      if (value.empty()) {
        error = "--input needs a file";
        return false;
      }
      options.input_file = value;
    } else if (option == "--trace") {
      if (value.empty()) {
        error = "--trace needs a file";
        return false;
      }
      options.trace_file = value;
    } else if (option == "--record") {
      if (value.empty()) {
        error = "--record needs a file";
        return false;
      }
      options.record_file = value;
    } else if (option == "--host") {
      if (!parseNumber(value, 1, 65535, number)) {
        error = "--host takes a port from 1 to 65535, not '" + value + "'";
        return false;
      }
      options.host = true;
      options.port = static_cast<unsigned int>(number);
    } else if (option == "--join") {
      const std::string::size_type colon = value.rfind(':');
      if (colon == std::string::npos || colon == 0 ||
          !parseNumber(value.substr(colon + 1), 1, 65535, number)) {
        error = "--join takes HOST:PORT with a port from 1 to 65535, not '" + value + "'";
        return false;
      }
      options.join_host = value.substr(0, colon);
      options.port = static_cast<unsigned int>(number);
    } else if (option == "--server") {
      const std::string::size_type colon = value.rfind(':');
      options.server_host = value.substr(0, colon);
      if (colon != std::string::npos && !parseNumber(value.substr(colon + 1), 1, 65535, number)) {
        error = "--server takes HOST[:PORT] with a port from 1 to 65535, not '" + value + "'";
        return false;
      }
      if (colon != std::string::npos) options.server_port = static_cast<unsigned int>(number);
      if (options.server_host.empty()) {
        error = "--server needs a host: --server HOST[:PORT]";
        return false;
      }
    } else if (option == "--input-delay") {
      if (!parseNumber(value, 0, 4, number)) {
        error = "--input-delay takes a number of frames from 0 to 4, not '" + value + "'";
        return false;
      }
      options.input_delay = static_cast<int>(number);
    } else if (option == "--frames") {
      if (!parseNumber(value, 0, LONG_MAX, number)) {
        error = "--frames takes a whole number of 0 or more, not '" + value + "'";
        return false;
      }
      options.frames = static_cast<long>(number);
    } else if (option == "--seed") {
      if (!parseNumber(value, 0, UINT_MAX, number)) {
        error = "--seed takes a whole number from 0 to " + std::to_string(UINT_MAX) + ", not '" +
                value + "'";
        return false;
      }
      options.has_seed = true;
      options.seed = static_cast<unsigned int>(number);
    } else if (option == "--cpu") {
      const std::string::size_type colon = value.find(':');
      const std::string player = value.substr(0, colon);
      const std::string level = colon == std::string::npos ? "normal" : value.substr(colon + 1);
      if (player != "1" && player != "2") {
        error = "--cpu takes the player 1 or 2, then optionally ':' and a level, not '" + value + "'";
        return false;
      }
      if (level != "easy" && level != "normal" && level != "hard") {
        error = "--cpu levels are easy, normal and hard, not '" + level + "'";
        return false;
      }
      options.cpus[player == "1" ? 1 : 2] = level;
    } else {  // --screen
      if (!parseNumber(value, 1, LONG_MAX, number)) {
        error = "--screen takes a frame number of 1 or more, not '" + value + "'";
        return false;
      }
      options.screens.insert(static_cast<long>(number));
    }
  }
  if (options.host && !options.join_host.empty()) {
    error = "--host and --join cannot both be given";
    return false;
  }
  if (options.room && (options.host || !options.join_host.empty())) {
    error = "--room meets the other player through a server; it goes without --host and --join";
    return false;
  }
  if (options.room && options.server_host.empty()) {
    error = "--room needs a server: --server HOST[:PORT] (there is no default server)";
    return false;
  }
  if (!options.room && (options.no_direct || !options.server_host.empty())) {
    error = "--server and --no-direct are for --room";
    return false;
  }
  if (options.online() && !options.screens.empty()) {
    error = "--screen is for runs that are not online";
    return false;
  }
  if (options.online() && (!options.cpus.empty() || options.demo)) {
    error = "the computer plays only in runs that are not online (--cpu, --demo)";
    return false;
  }
  return true;
}

}  // namespace sim
