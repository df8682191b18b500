// Command-line parsing for pounce-sim: every option takes one value, numbers are plain
// decimal, and anything else stops the run before it starts.
#include "SimOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace sim {

namespace {

// Decimal digits only, within [low, high].
bool parseNumber(const std::string& text, unsigned long long low, unsigned long long high,
                 unsigned long long& out) {
  // Twenty digits are enough for the largest 64-bit value, 18446744073709551615. Leading zeros
  // count towards the length. Empty text is refused here because strtoull would turn it into 0.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    // strtoull itself would skip leading spaces and accept a sign, turning "-1" into a huge
    // positive number, so each character is checked first.
    if (c < '0' || c > '9') return false;
  }
  // strtoull sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number. The check is needed even after the length limit: 99999999999999999999 has twenty
  // digits and does not fit in 64 bits. `out` is written only on success.
  errno = 0;
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

// Reads the arguments from left to right, then checks how they combine. A repeated --frames or
// --data keeps the last value, while --screen and --cpu add up. On failure `options` may already
// hold the arguments read before the bad one.
bool parseSimOptions(int argc, const char* const* argv, SimOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      // Parsing goes on after --help, so a bad argument later in the line still makes the call
      // fail.
      options.help = true;
      continue;
    }
    if (option == "--demo") {
      options.demo = true;
      continue;
    }
    if (option == "--options") {
      options.options_screen = true;
      continue;
    }
    // --no-direct takes no value; --room's code is optional: a next word that is not an option.
    if (option == "--no-direct" || option == "--room") {
      // The value stays empty when no code follows. In "--room --server HOST" the next word starts
      // with '-', so it is left for the next round of the loop.
      std::string value;
      if (option == "--room" && i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i];
      if (!options.net.read(option, value, error)) return false;
      continue;
    }
    // Tested before a value is looked for, so an unknown last argument is reported as unknown and
    // not as lacking a value.
    if (option != "--data" && option != "--frames" && option != "--input" && option != "--seed" &&
        option != "--trace" && option != "--screen" && option != "--record" && option != "--cpu" &&
        option != "--replay" && !OnlineOptions::isOption(option)) {
      error = "unknown argument '" + option + "'";
      return false;
    }
    if (i + 1 >= argc) {
      error = option + " needs a value";
      return false;
    }
    // The next word is taken even when it starts with '-', so "--frames -5" reaches the number
    // check and gets that option's own message.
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
    } else if (option == "--replay") {
      if (value.empty()) {
        error = "--replay needs a file";
        return false;
      }
      options.replay_file = value;
    } else if (option == "--record") {
      if (value.empty()) {
        error = "--record needs a file";
        return false;
      }
      options.record_file = value;
    } else if (OnlineOptions::isOption(option)) {
      if (!options.net.read(option, value, error)) return false;
    } else if (option == "--frames") {
      // The upper limit keeps the cast to long below from changing the value.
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
      // Zero is a valid seed, so a separate flag records that one was given.
      options.has_seed = true;
      options.seed = static_cast<unsigned int>(number);
    } else if (option == "--cpu") {
      // Without a colon, substr(0, npos) gives the whole text and the level becomes normal: "2"
      // means player 2 at normal, "2:hard" player 2 at hard. "1:" has an empty level and is
      // refused.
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
      // Keyed by player, so a second --cpu for the same player replaces the first level.
      options.cpus[player == "1" ? 1 : 2] = level;
    } else {  // --screen
      if (!parseNumber(value, 1, LONG_MAX, number)) {
        error = "--screen takes a frame number of 1 or more, not '" + value + "'";
        return false;
      }
      // A set, so a frame named twice is kept once.
      options.screens.insert(static_cast<long>(number));
    }
  }
  // The combinations are checked only after the whole line is read, so the order of the options
  // does not matter. The first conflict found is the one reported.
  if (!options.net.check(error)) return false;
  if (options.net.room && options.net.server.empty()) {
    error = "--room needs a server: --server HOST[:PORT] (there is no default server)";
    return false;
  }
  if (options.net.watching() && options.net.server.empty()) {
    error = "--watch needs a server: --server HOST[:PORT] (there is no default server)";
    return false;
  }
  if (!options.net.throughServer() && !options.net.server.empty()) {
    error = "--server is for --room and --watch";
    return false;
  }
  // --trace and --frames are not refused here, only the options that would feed, record or seed a
  // match.
  if (options.net.watching() && (!options.input_file.empty() || !options.record_file.empty() || options.has_seed)) {
    error = "--watch shows the players' match: it takes no --input, --record or --seed";
    return false;
  }
  if (options.online() && !options.screens.empty()) {
    error = "--screen is for runs that are not online";
    return false;
  }
  // The recording brings its own settings, so options that would change the match are refused.
  // --input stays allowed, since in a replay it holds the watcher's keys, and so do --trace and
  // --screen.
  if (!options.replay_file.empty() &&
      (options.online() || !options.cpus.empty() || options.demo || options.has_seed || !options.record_file.empty())) {
    error = "--replay plays the recording as it was: it takes no --seed, --record, --cpu, --demo, --host or --join";
    return false;
  }
  if (options.options_screen && (options.online() || !options.replay_file.empty())) {
    error = "--options is for the title of a run that is not online or a replay";
    return false;
  }
  if (options.online() && (!options.cpus.empty() || options.demo)) {
    error = "the computer plays only in runs that are not online (--cpu, --demo)";
    return false;
  }
  return true;
}

}  // namespace sim
