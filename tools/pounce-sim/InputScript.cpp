// Parsing of the key script: three words a line, a frame number from 1, a verb and a key name
// that the engine knows; blank lines and '#' comments are skipped.
#include "InputScript.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <iterator>
#include <string_view>

#include "df/FileCheck.h"

namespace sim {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A line's first words, split at white space as a stream would, and how many there are in all;
// a good line has three, so three are kept and the rest only counted.
struct Words {
  std::string_view word[3];
  size_t count = 0;
};

Words words(std::string_view line) {
  Words result;
  const size_t size = line.size();
  size_t i = 0;
  while (i < size) {
    while (i < size && isSpace(line[i])) ++i;
    const size_t start = i;
    while (i < size && !isSpace(line[i])) ++i;
    if (i == start) continue;
    if (result.count < 3) result.word[result.count] = line.substr(start, i - start);
    ++result.count;
  }
  return result;
}

// A frame number: decimal digits only, at least 1, small enough for a long.
bool parseFrame(const std::string& text, long& frame, std::string& reason) {
  bool digits = !text.empty();
  for (char c : text) {
    if (c < '0' || c > '9') digits = false;
  }
  if (!digits) {
    reason = "frame '" + text + "' is not a whole number of 1 or more";
    return false;
  }
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (errno == ERANGE) {
    reason = "frame '" + text + "' is too large";
    return false;
  }
  if (value < 1) {
    reason = "frame '" + text + "' is before the first frame (frames count from 1)";
    return false;
  }
  frame = value;
  return true;
}

}  // namespace

LineKind parseInputLine(const std::string& line, InputEvent& event, std::string& reason) {
  const Words w = words(line);
  if (w.count == 0 || w.word[0][0] == '#') return LineKind::NOTHING;
  if (w.count != 3) {
    reason = "expected 'FRAME press KEY' or 'FRAME release KEY', found " + std::to_string(w.count) +
             (w.count == 1 ? " word" : " words");
    return LineKind::MALFORMED;
  }
  long frame = 0;
  if (!parseFrame(std::string(w.word[0]), frame, reason)) return LineKind::MALFORMED;
  df::EventKeyboardAction action;
  if (w.word[1] == "press") {
    action = df::KEY_PRESSED;
  } else if (w.word[1] == "release") {
    action = df::KEY_RELEASED;
  } else {
    reason = "unknown action '" + std::string(w.word[1]) + "' (use press or release)";
    return LineKind::MALFORMED;
  }
  const std::string key_name(w.word[2]);
  df::Keyboard::Key key = df::Keyboard::keyFromName(key_name);
  if (key == df::Keyboard::UNDEFINED_KEY) {
    reason = "unknown key '" + key_name + "' (key names are in capitals, e.g. A, F1, LEFTSHIFT)";
    return LineKind::MALFORMED;
  }
  event.frame = frame;
  event.key = key;
  event.action = action;
  return LineKind::EVENT;
}

namespace {

// The lines of a whole script's text, as getline splits them: at each '\n', and a last line
// after the last '\n' when it is not empty.
bool parseScriptText(std::string_view text, const std::string& name, std::vector<InputEvent>& events,
                     std::string& error) {
  std::string line;
  std::string reason;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    line.assign(text.data() + start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    InputEvent event{};
    switch (parseInputLine(line, event, reason)) {
      case LineKind::EVENT:
        event.line = number;
        events.push_back(event);
        break;
      case LineKind::NOTHING:
        break;
      case LineKind::MALFORMED:
        error = name + ":" + std::to_string(number) + ": " + reason;
        return false;
    }
  }
  return true;
}

}  // namespace

bool parseInputScript(std::istream& in, const std::string& name, std::vector<InputEvent>& events,
                      std::string& error) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parseScriptText(text, name, events, error);
}

bool loadInputScript(const std::string& path, const std::string& name,
                     std::vector<InputEvent>& events, std::string& error) {
  std::string text;
  std::string reason;
  if (df::readCheckedFile(path, df::MAX_SCRIPT_FILE_BYTES, text, reason) != df::FileStatus::READABLE) {
    error = name + ": cannot read the input file: " + reason;
    return false;
  }
  try {
    return parseScriptText(text, name, events, error);
  } catch (const std::bad_alloc&) {
    events.clear();
    error = name + ": not enough memory to read the input file";
    return false;
  }
}

}  // namespace sim
