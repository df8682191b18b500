// The options table and its parser. An option is "--name", "--name VALUE" or "--name=VALUE";
// a row with a settings key passes its value through the settings' own checks at parse time.
#include "app/CommandLine.h"

#include <cstring>

#include "match/CpuLevel.h"

#ifndef POUNCE_VERSION
#define POUNCE_VERSION "unknown"
#endif

namespace {

struct Option {
  const char* name;
  // The value's name in the help, or nullptr for an option without one; in brackets ("[LEVEL]")
  // the value may be left out, and is taken only from a next word that is not an option.
  const char* value;
  const char* setting;      // the configuration key the option overrides, or nullptr
  void (*apply)(CommandLine& line, const std::string& value);  // nullptr when `setting` does it
  const char* help;
};

// One row per option; a new option is a new row (and a field of CommandLine if it needs one).
const Option OPTIONS[] = {
    {"--help", nullptr, nullptr, [](CommandLine& l, const std::string&) { l.help = true; },
     "print this help and exit"},
    {"--version", nullptr, nullptr, [](CommandLine& l, const std::string&) { l.version = true; },
     "print the version and exit"},
    {"--data", "DIR", nullptr, [](CommandLine& l, const std::string& v) { l.data_folder = v; },
     "read sprites/ and sounds/ from DIR"},
    {"--frontend", "NAME", "frontend", nullptr,
     "auto, window, terminal or headless (overrides 'frontend' in the settings)"},
    {"--config", "FILE", nullptr, [](CommandLine& l, const std::string& v) { l.config_file = v; },
     "read the settings from FILE instead of df-config.txt"},
    {"--cpu", "[LEVEL]", nullptr,
     [](CommandLine& l, const std::string& v) {
       l.cpu = true;
       l.cpu_level = v;
     },
     "the computer plays (easy, normal or hard; overrides 'cpu_player' and 'cpu_level')"},
    {"--host", "[PORT]", nullptr,
     [](CommandLine& l, const std::string& v) { l.online.emplace_back("--host", v); },
     "play online as the host, waiting on PORT (7777)"},
    {"--join", "HOST[:PORT]", nullptr,
     [](CommandLine& l, const std::string& v) { l.online.emplace_back("--join", v); },
     "play online with the host HOST"},
    {"--replay", "FILE", nullptr, [](CommandLine& l, const std::string& v) { l.replay_file = v; },
     "watch the key recording FILE, then end"},
    {"--server", "HOST[:PORT]", "server", nullptr,
     "the server whose rooms --room and --watch use (overrides 'server' in the settings; port 7780)"},
    {"--room", "[CODE]", nullptr,
     [](CommandLine& l, const std::string& v) { l.online.emplace_back("--room", v); },
     "play online through a room of the server: a new one, or the one of CODE"},
    {"--watch", "CODE", nullptr,
     [](CommandLine& l, const std::string& v) { l.online.emplace_back("--watch", v); },
     "watch the match of the server's room CODE as it is played"},
    {"--no-direct", nullptr, nullptr, [](CommandLine& l, const std::string&) { l.online.emplace_back("--no-direct", ""); },
     "with --room: skip the direct attempt, the server relays"},
    {"--input-delay", "N", nullptr,
     [](CommandLine& l, const std::string& v) { l.online.emplace_back("--input-delay", v); },
     "frames each key waits online (0 to 4, default 1)"},
};

bool optionalValue(const Option& option) { return option.value != nullptr && option.value[0] == '['; }

const Option* findOption(const std::string& name) {
  for (const Option& option : OPTIONS) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

bool CommandLine::parse(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    std::string name = word;
    std::string value;
    bool value_given = false;
    const std::string::size_type equals = word.find('=');
    if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
      value_given = true;
    }
    const Option* option = findOption(name);
    if (option == nullptr) {
      error = word.rfind('-', 0) == 0 ? "unknown option '" + name + "'" : "unexpected argument '" + word + "'";
      return false;
    }
    if (option->value == nullptr) {
      if (value_given) {
        error = name + " takes no value";
        return false;
      }
    } else if (!value_given && optionalValue(*option)) {
      if (i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i];
    } else if (!value_given) {
      if (i + 1 >= argc) {
        error = name + " needs a value (" + option->value + ")";
        return false;
      }
      value = argv[++i];
    }
    if (option->value != nullptr && value.empty() && (value_given || !optionalValue(*option))) {
      error = name + " needs a value (" + option->value + "), not an empty one";
      return false;
    }
    if (option->setting != nullptr) {
      df::Config check;
      std::string why;
      if (!check.set(option->setting, value, why)) {
        error = name + ": " + why;
        return false;
      }
      line.settings.emplace_back(option->setting, value);
    } else {
      option->apply(line, value);
    }
    CpuLevel level = CpuLevel::NORMAL;
    if (name == "--cpu" && !value.empty() && !parseCpuLevel(value, level)) {
      error = "--cpu takes easy, normal or hard, not '" + value + "'";
      return false;
    }
  }
  // The computer plays only offline: an online session has a person at each cat.
  if (line.cpu && !line.online.empty()) {
    error = "--cpu plays offline only, not with " + line.online.front().first;
    return false;
  }
  // A replay plays only what was recorded.
  if (!line.replay_file.empty() && (line.cpu || !line.online.empty())) {
    error = std::string("--replay plays a recording alone, not with ") + (line.cpu ? "--cpu" : line.online.front().first);
    return false;
  }
  out = line;
  return true;
}

std::string CommandLine::usage() {
  std::string text = "usage: pounce [OPTION]...\n"
                     "A two-player, same-keyboard platform fighter.\n\nOptions:\n";
  for (const Option& option : OPTIONS) {
    std::string left = std::string("  ") + option.name + (option.value ? std::string(" ") + option.value : "");
    if (left.size() < 20) left.resize(20, ' ');
    else left += "  ";
    text += left + option.help + "\n";
  }
  text += "\nSee pounce(6) for where the game finds its data and settings and writes its log.\n";
  return text;
}

std::string CommandLine::versionLine() { return std::string("pounce ") + POUNCE_VERSION; }

void CommandLine::applyTo(df::Config& config) const {
  for (const auto& setting : settings) {
    std::string ignored;  // checked when the command line was parsed
    config.set(setting.first, setting.second, ignored);
  }
}
