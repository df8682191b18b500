// Reads the engine's settings from "key = value" lines; whole-line '#' comments and blank lines
// are skipped. Every fault becomes one warning naming the file and line, and the default stays.
#include "df/Config.h"

#include <cctype>
#include <new>

#include "df/FileCheck.h"

namespace df {

namespace {

const size_t MAX_TITLE_LENGTH = 200;
const size_t MAX_SHOWN = 40;  // characters of a bad key or value quoted in a warning

std::string trim(const std::string& s) {
  const char* space = " \t\r\f\v";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(space);
  return s.substr(first, last - first + 1);
}

// A printable, bounded copy of file text for a warning, whatever bytes the file held.
std::string shown(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < MAX_SHOWN; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      out += '?';
    }
  }
  if (s.size() > MAX_SHOWN) out += "...";
  return out;
}

enum class Number { OK, NOT_A_NUMBER, OUT_OF_RANGE };

// A whole decimal number, optionally signed, within [low, high].
Number parseNumber(const std::string& text, long long low, long long high, long long* value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return Number::NOT_A_NUMBER;
  long long magnitude = 0;
  bool too_big = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return Number::NOT_A_NUMBER;
    if (!too_big) {
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > 100000000000LL) too_big = true;  // far past every range here
    }
  }
  if (too_big) return Number::OUT_OF_RANGE;
  const long long result = negative ? -magnitude : magnitude;
  if (result < low || result > high) return Number::OUT_OF_RANGE;
  *value = result;
  return Number::OK;
}

// Keys the screens keep for themselves, so no player's list may take them: the title's F1,
// F2 and F3 (F3 also knocks both cats out during a match), online play's F4 status line, and
// the pause keys.
const Keyboard::Key KEPT_KEYS[] = {Keyboard::F1,     Keyboard::F2,     Keyboard::F3,       Keyboard::F4,
                                   Keyboard::ESCAPE, Keyboard::RETURN, Keyboard::FOCUSLOST};

bool kept(Keyboard::Key key) {
  for (Keyboard::Key k : KEPT_KEYS) {
    if (k == key) return true;
  }
  return false;
}

// The names of a button list, blank- or comma-separated.
std::vector<std::string> words(const std::string& value) {
  std::vector<std::string> names;
  std::string name;
  for (size_t i = 0; i <= value.size(); ++i) {
    const char c = i < value.size() ? value[i] : ' ';
    if (c == ' ' || c == '\t' || c == ',') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

struct Reader {
  Config& config;
  std::string origin;
  int line;
  int keys_one_line = 0;  // where each list was set; 0: not in the file
  int keys_two_line = 0;

  // HOST[:PORT]: a host name or address of letters, digits, '.' and '-', and a port 1 to 65535;
  // nothing after '=' names no server (the line the options screen leaves when it is cleared).
  void serverValue(const std::string& value, std::string* target) {
    if (value.empty()) {
      target->clear();
      return;
    }
    const size_t colon = value.rfind(':');
    const std::string host = value.substr(0, colon);
    bool ok = !host.empty() && host.size() <= 253;
    for (char c : host) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-');
    long long port = 0;
    if (ok && colon != std::string::npos) ok = parseNumber(value.substr(colon + 1), 1, 65535, &port) == Number::OK;
    if (!ok) {
      warn("'server' takes HOST[:PORT] (a host name or address, a port from 1 to 65535), not '" + shown(value) + "'");
      return;
    }
    *target = value;
  }

  // Eight distinct key names, blank- or comma-separated; one warning for the first fault.
  void keyList(const std::string& key, const std::string& value, std::vector<Keyboard::Key>* target) {
    std::vector<std::string> names;
    std::string name;
    for (size_t i = 0; i <= value.size(); ++i) {
      const char c = i < value.size() ? value[i] : ' ';
      if (c == ' ' || c == '\t' || c == ',') {
        if (!name.empty()) names.push_back(name);
        name.clear();
      } else {
        name += c;
      }
    }
    if (names.size() != static_cast<size_t>(PLAYER_KEY_COUNT)) {
      warn("'" + key + "' needs " + std::to_string(PLAYER_KEY_COUNT) +
           " key names (jump, stomp, dash left, dash right, charge, second charge, left, right), found " +
           std::to_string(names.size()) + "; the default keys stay");
      return;
    }
    std::vector<Keyboard::Key> keys;
    for (const std::string& written : names) {
      // A player may write "z" or "LeftShift": the names are the engine's, in any case.
      std::string n = written;
      for (char& c : n) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      const Keyboard::Key k = Keyboard::keyFromName(n);
      if (k == Keyboard::UNDEFINED_KEY || k == Keyboard::FOCUSLOST) {
        warn("'" + key + "': unknown key '" + shown(written) +
             "' (key names are the engine's, e.g. A, F5, LEFTSHIFT, SEMICOLON, in any case); the default keys stay");
        return;
      }
      if (kept(k)) {
        warn("'" + key + "': " + n +
             " is kept for the game (F1, F2, F3, F4, ESCAPE and RETURN); the default keys stay");
        return;
      }
      for (Keyboard::Key earlier : keys) {
        if (earlier == k) {
          warn("'" + key + "' names " + n + " twice; the default keys stay");
          return;
        }
      }
      keys.push_back(k);
    }
    *target = keys;
    (target == &config.keys_one ? keys_one_line : keys_two_line) = line;
  }

  // Five distinct button names for jump, stomp, dash left, dash right and laser; one warning
  // for the first fault. Each player has a pad of its own, so the two lists may share buttons.
  void buttonList(const std::string& key, const std::string& value, std::vector<Pad::Button>* target) {
    const std::vector<std::string> names = words(value);
    if (names.size() != static_cast<size_t>(Pad::PAD_ROLE_COUNT)) {
      warn("'" + key + "' needs " + std::to_string(Pad::PAD_ROLE_COUNT) +
           " button names (jump, stomp, dash left, dash right, laser), found " + std::to_string(names.size()) +
           "; the default buttons stay");
      return;
    }
    std::vector<Pad::Button> buttons;
    for (const std::string& n : names) {
      const Pad::Button b = Pad::buttonFromName(n);
      if (b == Pad::UNDEFINED_BUTTON) {
        warn("'" + key + "': unknown button '" + shown(n) +
             "' (e.g. SOUTH, EAST, WEST, NORTH, LEFTSHOULDER, RIGHTTRIGGER, LEFTSTICK); the default buttons stay");
        return;
      }
      if (Pad::buttonKept(b)) {
        warn("'" + key + "': " + Pad::buttonName(b) +
             " is kept for pausing and running (START, SELECT, HOME and the d-pad); the default buttons stay");
        return;
      }
      for (Pad::Button earlier : buttons) {
        if (earlier == b) {
          warn("'" + key + "' names " + Pad::buttonName(b) + " twice; the default buttons stay");
          return;
        }
      }
      buttons.push_back(b);
    }
    *target = buttons;
  }

  // The two players may share no key. A list from the file that clashes with the other
  // player's keys is refused; when both come from the file, the later line goes.
  void separatePlayers(const Config& defaults) {
    for (int round = 0; round < 2; ++round) {
      const bool drop_two = keys_two_line > keys_one_line;
      const std::vector<Keyboard::Key>& dropped = drop_two ? config.keys_two : config.keys_one;
      const std::vector<Keyboard::Key>& other = drop_two ? config.keys_one : config.keys_two;
      // The first of the refused list's keys that the other player has, and what it does there.
      Keyboard::Key shared_key = Keyboard::UNDEFINED_KEY;
      size_t role = 0;
      for (size_t i = 0; i < dropped.size() && shared_key == Keyboard::UNDEFINED_KEY; ++i) {
        for (size_t j = 0; j < other.size(); ++j) {
          if (dropped[i] == other[j]) {
            shared_key = dropped[i];
            role = j;
            break;
          }
        }
      }
      if (shared_key == Keyboard::UNDEFINED_KEY) return;
      if ((drop_two ? keys_two_line : keys_one_line) == 0) return;  // the defaults themselves clash
      line = drop_two ? keys_two_line : keys_one_line;
      const char* action = role < static_cast<size_t>(PLAYER_KEY_COUNT) ? PLAYER_KEY_ROLES[role] : "key";
      warn(std::string("'") + (drop_two ? "keys_two" : "keys_one") + "': " + Keyboard::keyName(shared_key) + " is " +
           (drop_two ? "player one" : "player two") + "'s " + action + "; the default keys stay");
      if (drop_two) {
        config.keys_two = defaults.keys_two;
        keys_two_line = 0;
      } else {
        config.keys_one = defaults.keys_one;
        keys_one_line = 0;
      }
    }
  }

  std::string last_fault{};  // the latest warning's text, for Config::set

  void warn(const std::string& what) {
    last_fault = what;
    config.warnings.push_back(origin + ":" + std::to_string(line) + ": " + what);
  }

  void intValue(const std::string& key, const std::string& value, long long low, long long high, int* target) {
    long long parsed = 0;
    if (numberValue(key, value, low, high, &parsed)) *target = static_cast<int>(parsed);
  }

  bool numberValue(const std::string& key, const std::string& value, long long low, long long high,
                   long long* parsed) {
    switch (parseNumber(value, low, high, parsed)) {
      case Number::OK:
        return true;
      case Number::NOT_A_NUMBER:
        warn("'" + key + "' needs a whole number, not '" + shown(value) + "'");
        return false;
      case Number::OUT_OF_RANGE:
        warn("'" + key + "' must be from " + std::to_string(low) + " to " + std::to_string(high) + ", not '" +
             shown(value) + "'");
        return false;
    }
    return false;
  }

  // Returns false for a key it does not know.
  bool apply(const std::string& key, const std::string& value) {
    if (key == "frame_time") {
      intValue(key, value, 1, 1000, &config.frame_time);
    } else if (key == "window_horizontal_pixels") {
      intValue(key, value, 1, 16384, &config.window_horizontal_pixels);
    } else if (key == "window_vertical_pixels") {
      intValue(key, value, 1, 16384, &config.window_vertical_pixels);
    } else if (key == "window_horizontal_chars") {
      intValue(key, value, 1, 1000, &config.window_horizontal_chars);
    } else if (key == "window_vertical_chars") {
      intValue(key, value, 1, 1000, &config.window_vertical_chars);
    } else if (key == "window_title") {
      if (value.size() > MAX_TITLE_LENGTH) {
        warn("'window_title' is longer than " + std::to_string(MAX_TITLE_LENGTH) + " characters");
      } else {
        config.window_title = value;
      }
    } else if (key == "background_color") {
      const Color color = colorFromName(value);
      if (color == UNDEFINED_COLOR) {
        warn("'background_color' needs a colour name (black .. white) or 0 to 7, not '" + shown(value) + "'");
      } else {
        config.background_color = color;
      }
    } else if (key == "random_seed") {
      long long seed = 0;
      if (numberValue(key, value, 0, 4294967295LL, &seed)) {
        config.random_seed = static_cast<unsigned int>(seed);
        config.has_random_seed = true;
      }
    } else if (key == "frontend") {
      if (value == "auto" || value == "window" || value == "terminal" || value == "headless") {
        config.frontend = value;
      } else {
        warn("'frontend' must be auto, window, terminal or headless, not '" + shown(value) + "'");
      }
    } else if (key == "sound_volume") {
      intValue(key, value, 0, 100, &config.sound_volume);
    } else if (key == "music_volume") {
      intValue(key, value, 0, 100, &config.music_volume);
    } else if (key == "record_file") {
      config.record_file = value;
    } else if (key == "cpu_player") {
      intValue(key, value, 0, 2, &config.cpu_player);
    } else if (key == "input_delay") {
      intValue(key, value, 0, 4, &config.input_delay);
    } else if (key == "cpu_level") {
      if (value == "easy" || value == "normal" || value == "hard") {
        config.cpu_level = value;
      } else {
        warn("'cpu_level' must be easy, normal or hard, not '" + shown(value) + "'");
      }
    } else if (key == "log_max_bytes") {
      numberValue(key, value, 1, 100000000000LL, &config.log_max_bytes);
    } else if (key == "server") {
      serverValue(value, &config.server);
    } else if (key == "keys_one") {
      keyList(key, value, &config.keys_one);
    } else if (key == "keys_two") {
      keyList(key, value, &config.keys_two);
    } else if (key == "pad_one") {
      buttonList(key, value, &config.pad_one);
    } else if (key == "pad_two") {
      buttonList(key, value, &config.pad_two);
    } else {
      return false;
    }
    return true;
  }
};

}  // namespace

Config Config::fromText(const std::string& text, const std::string& origin, const Config& defaults) {
  Config config = defaults;
  config.warnings.clear();
  Reader reader{config, origin, 0};
  std::vector<std::string> seen;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++reader.line;
    const std::string line = trim(text.substr(start, end - start));
    start = end + 1;

    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      reader.warn("expected 'key = value', got '" + shown(line) + "'");
      continue;
    }
    const std::string key = trim(line.substr(0, equals));
    const std::string value = trim(line.substr(equals + 1));
    if (key.empty()) {
      reader.warn("missing key before '='");
      continue;
    }
    bool repeated = false;
    for (const std::string& k : seen) repeated = repeated || k == key;
    if (repeated) {
      reader.warn("'" + shown(key) + "' is already set on an earlier line; this line is ignored");
      continue;
    }
    if (!reader.apply(key, value)) {
      reader.warn("unknown key '" + shown(key) + "'");
      continue;
    }
    seen.push_back(key);
  }
  reader.separatePlayers(defaults);
  return config;
}

bool Config::set(const std::string& key, const std::string& value, std::string& error) {
  Config changed = *this;
  Reader reader{changed, "", 0};
  if (!reader.apply(key, value)) {
    error = "unknown key '" + shown(key) + "'";
    return false;
  }
  if (!reader.last_fault.empty()) {
    error = reader.last_fault;
    return false;
  }
  *this = changed;
  return true;
}

Config Config::fromText(const std::string& text, const std::string& origin) {
  return fromText(text, origin, Config());
}

Config Config::fromFile(const std::string& path) { return fromFile(path, Config()); }

Config Config::fromFile(const std::string& path, const Config& defaults) {
  Config fallback = defaults;
  fallback.warnings.clear();
  std::string text;
  std::string reason;
  switch (readCheckedFile(path, MAX_CONFIG_FILE_BYTES, text, reason)) {
    case FileStatus::READABLE:
      break;
    case FileStatus::MISSING:
      return fallback;
    case FileStatus::REFUSED:
      fallback.warnings.push_back(path + ": cannot be read (" + reason + "); every setting keeps its default");
      return fallback;
  }
  try {
    return fromText(text, path, defaults);
  } catch (const std::bad_alloc&) {
    fallback.warnings.push_back(path + ": not enough memory to read it; every setting keeps its default");
    return fallback;
  }
}

}  // namespace df
