// Reads a recording line by line: the mark, "# NAME VALUE" header lines (unknown ones are
// comments, so later recordings still load), "# at FRAME WHAT" marks and "FRAME press|release KEY".
#include "replay/Recording.h"

#include <cstdio>
#include <new>
#include <sstream>

#include "df/Config.h"
#include "df/FileCheck.h"
#include "df/KeyRecorder.h"

namespace {

// Turns the text of a key recording into a Recording and answers whether and how long it can be
// replayed. load reads the file and hands its text to parse, which splits each line after the mark
// into words, sends "# ..." lines to headerLine and takes the others as key events. Both start
// from or fall back to an empty Recording, but a malformed line leaves in `out` what was read
// before it, so the result counts only when they return true. refusal and lastFrame then work on
// the filled fields, where an empty string or a zero end means "not recorded".
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

// Decimal digits only, 1 to `high`.
bool number(const std::string& text, unsigned long long high, unsigned long long& out) {
  // Nineteen digits are at most 9999999999999999999, which still fits 64 bits, so the sum below
  // cannot overflow. Zero passes, so callers that need at least 1 test for it themselves. `out` is
  // untouched on failure.
  if (text.empty() || text.size() > 19) return false;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned long long>(c - '0');
  }
  if (value > high) return false;
  out = value;
  return true;
}

bool keyList(const std::vector<std::string>& w, std::vector<df::Keyboard::Key>& keys) {
  keys.clear();
  // Word 0 is the setting's own name, so the keys start at 1.
  for (size_t i = 1; i < w.size(); ++i) {
    const df::Keyboard::Key key = df::Keyboard::keyFromName(w[i]);
    if (key == df::Keyboard::UNDEFINED_KEY) return false;
    keys.push_back(key);
  }
  return keys.size() == 8;
}

// One "# ..." line after the mark; false with the reason for a known line that is malformed.
bool headerLine(const std::vector<std::string>& w, Recording& r, std::string& reason) {
  // A lone "#" is a comment. Names that match no branch below also end in true, which is what lets
  // unknown lines through.
  if (w.size() < 2) return true;
  const std::string& name = w[1];
  // Drops the "#", so that keyList finds the setting's name first and the keys after it.
  const std::vector<std::string> rest(w.begin() + 1, w.end());
  unsigned long long value = 0;
  if (name == "seed") {
    if (w.size() != 3 || !number(w[2], 0xFFFFFFFFull, value)) {
      reason = "the seed line must be '# seed S' with S a whole number";
      return false;
    }
    r.seed = static_cast<unsigned int>(value);
    r.has_seed = true;
  } else if (name == "version" && w.size() == 3) {
    r.version = w[2];
  } else if (name == "data" && w.size() == 3) {
    r.data = w[2];
  } else if (name == "grid") {
    // A wrong word count gives an empty size, which has no 'x' and is refused by the same test as
    // a bad one. "80x24" splits at 2 into 80 and 24; in "80x24x3" the second part is "24x3", which
    // is not all digits.
    const std::string& size = w.size() == 3 ? w[2] : std::string();
    const size_t x = size.find('x');
    unsigned long long columns = 0;
    unsigned long long rows = 0;
    if (x == std::string::npos || !number(size.substr(0, x), 1000, columns) ||
        !number(size.substr(x + 1), 1000, rows) || columns == 0 || rows == 0) {
      reason = "the grid line must be '# grid COLUMNSxROWS', each from 1 to 1000";
      return false;
    }
    r.grid_columns = static_cast<int>(columns);
    r.grid_rows = static_cast<int>(rows);
  } else if (name == "keys_one" || name == "keys_two") {
    if (!keyList(rest, name == "keys_one" ? r.keys_one : r.keys_two)) {
      reason = "'" + name + "' must name eight known keys";
      return false;
    }
  } else if (name == "cpu_seat") {
    CpuLevel level = CpuLevel::NORMAL;
    if (w.size() != 4 || (w[2] != "1" && w[2] != "2") || !parseCpuLevel(w[3], level)) {
      reason = "the computer's seat must be '# cpu_seat 1|2 easy|normal|hard'";
      return false;
    }
    Seat& seat = r.seats[w[2] == "1" ? 1 : 2];
    seat.computer = true;
    seat.level = level;
  } else if (name == "cpu_level") {
    if (w.size() != 3 || !parseCpuLevel(w[2], r.cpu_level)) {
      reason = "the computer's level must be '# cpu_level easy|normal|hard'";
      return false;
    }
    r.has_cpu_level = true;
  } else if (name == "end") {
    // The limit is the largest 32-bit signed value, so a frame fits a long even where long has 32
    // bits. "# end 0" is accepted and reads as no recorded end.
    if (w.size() != 3 || !number(w[2], 0x7FFFFFFFull, value)) {
      reason = "the end line must be '# end FRAME'";
      return false;
    }
    r.end_frame = static_cast<long>(value);
  } else if (name == "at") {
    const bool demo = w.size() == 4 && (w[3] == "demo" || w[3] == "demo-end");
    // The words of "# at 120 set cpu_level hard" are numbered from 0, so the setting is word 4 and
    // its value starts at word 5. The four settings listed are the ones a mark may change.
    const bool set = w.size() >= 6 && w[3] == "set" &&
                     (w[4] == "keys_one" || w[4] == "keys_two" || w[4] == "cpu_player" || w[4] == "cpu_level");
    if ((!demo && !set) || !number(w[2], 0x7FFFFFFFull, value) || value == 0) {
      reason = "a mark must be '# at FRAME demo', '# at FRAME demo-end' or '# at FRAME set SETTING VALUE'";
      return false;
    }
    RecordedMark mark{static_cast<long>(value), w[3], std::string(), std::string()};
    if (set) {
      mark.setting = w[4];
      // A value of several words, such as a list of keys, is joined again with single spaces.
      for (size_t i = 5; i < w.size(); ++i) mark.value += (i > 5 ? " " : "") + w[i];
      // The setting is tried on a throwaway Config, so a bad value is reported with its line while
      // loading and not in the middle of a replay.
      df::Config probe;
      std::string why;
      if (!probe.set(mark.setting, mark.value, why)) {
        reason = "the mark's setting is refused: " + why;
        return false;
      }
    }
    r.marks.push_back(mark);
  }
  return true;
}

}  // namespace

std::string digestText(std::uint64_t digest) {
  // Sixteen hex digits and the closing zero; the padding keeps leading zeros, so digests compare
  // equal as text.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

bool Recording::parse(const std::string& text, const std::string& name, Recording& out, std::string& error) {
  out = Recording();
  std::istringstream in(text);
  std::string line;
  int number_of_line = 0;
  while (std::getline(in, line)) {
    ++number_of_line;
    // getline leaves the CR of a CRLF line end, which would make the comparison with the mark
    // fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number_of_line == 1) {
      if (line != df::RECORDING_MARK) {
        error = name + ": not a key recording of the game's (its first line is not '" + df::RECORDING_MARK + "')";
        return false;
      }
      continue;
    }
    const std::vector<std::string> w = words(line);
    if (w.empty()) continue;
    std::string reason;
    bool good = true;
    // Just a '#' standing alone as a word opens a header line; "#seed 5" is a plain comment.
    if (w[0] == "#") {
      good = headerLine(w, out, reason);
    } else if (w[0][0] == '#') {
      continue;
    } else {
      unsigned long long frame = 0;
      // The word count is tested before w[2] is touched; a line of another length gets the
      // undefined key and fails below.
      const df::Keyboard::Key key = w.size() == 3 ? df::Keyboard::keyFromName(w[2]) : df::Keyboard::UNDEFINED_KEY;
      good = w.size() == 3 && number(w[0], 0x7FFFFFFFull, frame) && frame > 0 && (w[1] == "press" || w[1] == "release") &&
             key != df::Keyboard::UNDEFINED_KEY;
      if (good) {
        const long at = static_cast<long>(frame);
        // Events may share a frame but not go back: after frame 50, another 50 is fine and 49 is
        // refused. Marks have no such check.
        if (!out.keys.empty() && at < out.keys.back().frame) {
          good = false;
          reason = "frame " + w[0] + " comes after frame " + std::to_string(out.keys.back().frame);
        } else {
          out.keys.push_back({at, key, w[1] == "press" ? df::KEY_PRESSED : df::KEY_RELEASED});
        }
      } else {
        reason = "expected 'FRAME press KEY' or 'FRAME release KEY'";
      }
    }
    if (!good) {
      error = name + ":" + std::to_string(number_of_line) + ": " + reason;
      return false;
    }
  }
  // An empty text never enters the loop, so the missing mark has to be caught here.
  if (number_of_line == 0) {
    error = name + ": the file is empty, not a key recording";
    return false;
  }
  return true;
}

bool Recording::load(const std::string& path, const std::string& name, Recording& out, std::string& error) {
  std::string text;
  std::string reason;
  if (df::readCheckedFile(path, df::MAX_SCRIPT_FILE_BYTES, text, reason) != df::FileStatus::READABLE) {
    error = name + ": cannot read the recording: " + reason;
    return false;
  }
  try {
    return parse(text, name, out, error);
  } catch (const std::bad_alloc&) {
    out = Recording();
    error = name + ": not enough memory to read the recording";
    return false;
  }
}

std::string Recording::refusal(const std::string& game_version, const std::string& data_digest) const {
  // Recordings without a version or data line skip that check. The version is compared first, so
  // its message wins when both differ.
  if (!version.empty() && version != game_version) {
    return "it was recorded by pounce " + version + ", and this is pounce " + game_version +
           ": another version may play the same keys differently";
  }
  if (!data.empty() && data != data_digest) {
    return "it was recorded with other game data (sprites/ and sounds/ differ: digest " + data + ", here " +
           data_digest + ")";
  }
  return std::string();
}

long Recording::lastFrame() const {
  if (end_frame > 0) return end_frame;
  long last = 0;
  for (const RecordedKey& k : keys) last = k.frame > last ? k.frame : last;
  for (const RecordedMark& m : marks) last = m.frame > last ? m.frame : last;
  // Keys and marks both count: with the last key at 300 and the last mark at 450 the answer is
  // 451, and with neither it is 1.
  return last + 1;
}
