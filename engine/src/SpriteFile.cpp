// The strict reader and the writer of text sprite files (docs/sprite-format.md).
// Any fault stops the read with one message "<origin>:<line>: <fault>" and no sprite at all.
#include "df/SpriteFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "df/FileCheck.h"
#include "df/Sprite.h"

namespace df {

namespace {

// Works in two passes: splitLines() cuts the text into spans, then a Parser walks them once
// through header, frames and closing line. m_next is the one cursor, so readHeader(),
// readMarker(), readRows() and readEnd() must run in file order, each starting where the last one
// stopped. A fault goes through fail(), which fills the caller's error string, and run() turns the
// false into a null pointer. load() puts a file check in front of parse(), and write() produces
// the same layout from a Sprite.
const int MAX_FRAMES = 256;
const int MAX_SIZE = 256;  // columns and rows of a frame
const size_t MAX_SHOWN = 40;  // characters of file text quoted in a message

// A span of offsets into the text, not a copy, so it means something only beside the text it was
// cut from.
struct Line {
  size_t start;
  size_t length;
};

// Lines split at '\n', one trailing '\r' dropped; no empty last line after a final '\n'.
std::vector<Line> splitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Worked out while `end` may still be npos: a last line without '\n' sets next to the text's
    // size, which ends the loop. "a\r\nb" gives the spans (0, 1) and (3, 1).
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    size_t length = end - start;
    if (length > 0 && text[start + length - 1] == '\r') --length;
    lines.push_back(Line{start, length});
    start = next;
  }
  return lines;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& s) {
  size_t first = 0;
  while (first < s.size() && isBlank(s[first])) ++first;
  // Stopping at `first` keeps a string of nothing but blanks from running below it; the result is
  // then empty.
  size_t last = s.size();
  while (last > first && isBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// A printable, bounded copy of file text for a message.
std::string shown(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < MAX_SHOWN; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  }
  if (s.size() > MAX_SHOWN) out += "...";
  return out;
}

// Digits only, from 1 to MAX; false for anything else.
bool parseSize(const std::string& text, int max, int* value) {
  // Six digits stay at or below 999999, so the sum below cannot overflow an int. Leading zeros
  // count too: "0000001" is refused.
  if (text.empty() || text.size() > 6) return false;
  int result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  if (result < 1 || result > max) return false;
  *value = result;
  return true;
}

std::string framesText(int count) { return std::to_string(count) + (count == 1 ? " frame" : " frames"); }

bool isDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Holds references to the text, origin and error, so all three must outlive it. Good for one run,
// as m_next is never set back.
class Parser {
 public:
  Parser(const std::string& text, const std::string& origin, std::string& error)
      : m_text(text), m_origin(origin), m_error(error), m_lines(splitLines(text)), m_next(0) {}

  std::unique_ptr<Sprite> run() {
    if (!readHeader()) return nullptr;
    // The header's count becomes the sprite's frame limit, and the loop adds exactly that many, so
    // addFrame() has room each time.
    auto sprite = std::make_unique<Sprite>(m_frames);
    sprite->setWidth(m_width);
    sprite->setHeight(m_height);
    sprite->setColor(m_color);
    for (int f = 0; f < m_frames; ++f) {
      // The first marker was read with the header.
      if (f > 0 && !readMarker(f)) return nullptr;
      std::string cells;
      if (!readRows(f, cells)) return nullptr;
      sprite->addFrame(Frame(m_width, m_height, cells));
    }
    if (!readEnd()) return nullptr;
    return sprite;
  }

 private:
  std::string lineText(size_t index) const {
    return m_text.substr(m_lines[index].start, m_lines[index].length);
  }
  // Line numbers in messages count from 1; faults at the end of the text name its last line.
  int lastLineNumber() const { return static_cast<int>(m_lines.size()); }

  // Returns false so that a reader can report and leave in one statement.
  bool fail(int line_number, const std::string& what) {
    m_error = m_origin + ":" + std::to_string(line_number) + ": " + what;
    return false;
  }

  bool readHeader() {
    // 0 stands for "not set", which works because line numbers start at 1. The same array catches
    // repeated fields and missing ones.
    int field_line[4] = {0, 0, 0, 0};  // frames, width, height, color: the line each was set on
    const char* names[4] = {"frames", "width", "height", "color"};
    bool marker_found = false;
    int marker_line = 0;
    while (m_next < m_lines.size()) {
      const int number = static_cast<int>(m_next) + 1;
      const std::string line = trim(lineText(m_next++));
      // '#' starts a comment only in the header; in a frame's rows it is an ordinary cell.
      if (line.empty() || line[0] == '#') continue;
      // Compares the whole trimmed line, so "frames 3" does not match and goes on to the field
      // lookup.
      if (line == "frame") {
        marker_found = true;
        marker_line = number;
        break;
      }
      // Splits at the first blank: "width   12" gives "width" and "12". With no blank, gap reaches
      // the line's size and the value is empty, which is reported below.
      size_t gap = 0;
      while (gap < line.size() && !isBlank(line[gap])) ++gap;
      const std::string name = line.substr(0, gap);
      const std::string value = trim(line.substr(gap));
      int field = -1;
      for (int i = 0; i < 4; ++i) {
        if (name == names[i]) field = i;
      }
      if (field < 0) {
        if (name == "end") return fail(number, "'end' before any frame");
        return fail(number, "unknown field '" + shown(name) + "'");
      }
      if (field_line[field] != 0) {
        return fail(number, "field '" + name + "' given twice (first on line " +
                                std::to_string(field_line[field]) + ")");
      }
      field_line[field] = number;
      if (value.empty()) return fail(number, "field '" + name + "' has no value");
      if (field == 3) {
        m_color = colorFromName(value);
        if (m_color == UNDEFINED_COLOR) {
          return fail(number, "unknown color '" + shown(value) +
                                  "' (black, red, green, yellow, blue, magenta, cyan, white or 0 to 7)");
        }
        continue;
      }
      const int max = field == 0 ? MAX_FRAMES : MAX_SIZE;
      int* target = field == 0 ? &m_frames : field == 1 ? &m_width : &m_height;
      // Tested apart from the range so the two faults read differently: "12x" needs a number,
      // while "300" as a width must be from 1 to 256.
      if (!isDigits(value)) return fail(number, "field '" + name + "' needs a number, not '" + shown(value) + "'");
      if (!parseSize(value, max, target)) {
        return fail(number, "field '" + name + "' must be from 1 to " + std::to_string(max) + ", not " +
                                shown(value));
      }
    }
    // A missing field is reported at the first "frame" line, or at the last line when no marker
    // came.
    const int where = marker_found ? marker_line : lastLineNumber();
    if (m_lines.empty()) return fail(0, "the file is empty");
    // Stops before index 3: color is optional and keeps COLOR_DEFAULT.
    for (int i = 0; i < 3; ++i) {
      if (field_line[i] == 0) {
        return fail(where, std::string("missing field '") + names[i] + "' before the first frame");
      }
    }
    if (!marker_found) return fail(where, "the file ends before the first 'frame' line");
    return true;
  }

  // Skips blank lines, then expects "frame" to start frame `index` (counted from 0).
  bool readMarker(int index) {
    const std::string ordinal = std::to_string(index + 1);
    while (m_next < m_lines.size()) {
      const int number = static_cast<int>(m_next) + 1;
      const std::string line = trim(lineText(m_next++));
      if (line.empty()) continue;
      if (line == "frame") return true;
      if (line == "end") {
        return fail(number, "'end' after " + framesText(index) + ", but 'frames' says " +
                                std::to_string(m_frames));
      }
      return fail(number, "expected 'frame' to start frame " + ordinal + ", found '" + shown(line) + "'");
    }
    return fail(lastLineNumber(), "the file ends after " + framesText(index) + ", but 'frames' says " +
                                      std::to_string(m_frames));
  }

  // Takes exactly m_height lines as they stand, untrimmed and with no blank line skipped: leading
  // blanks are cells, an empty line is a row of blanks, and a line reading "end" is drawn like any
  // other.
  bool readRows(int index, std::string& cells) {
    const std::string frame_name = "frame " + std::to_string(index + 1);
    cells.reserve(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    for (int row = 0; row < m_height; ++row) {
      const std::string row_name = "row " + std::to_string(row + 1) + " of " + frame_name;
      if (m_next >= m_lines.size()) {
        return fail(lastLineNumber(), "the file ends in " + frame_name + " after " + std::to_string(row) + " of " +
                                          std::to_string(m_height) + " rows");
      }
      const int number = static_cast<int>(m_next) + 1;
      const Line& line = m_lines[m_next++];
      for (size_t i = 0; i < line.length; ++i) {
        // Unsigned, so a byte such as 0xff prints as "0xff" and fits `code`; a negative char would
        // be widened to a longer hex number.
        const unsigned char c = static_cast<unsigned char>(m_text[line.start + i]);
        if (c >= 32 && c <= 126) continue;
        const std::string column = std::to_string(i + 1);
        if (c == '\t') return fail(number, row_name + " has a tab in column " + column + "; use blanks");
        char code[8];
        std::snprintf(code, sizeof code, "0x%02x", c);
        return fail(number, row_name + " has a character that is not printable ASCII (byte " + code +
                                ") in column " + column);
      }
      // Must come before the padding, where a longer line would make the unsigned subtraction wrap
      // to a huge count.
      if (line.length > static_cast<size_t>(m_width)) {
        return fail(number, row_name + " is " + std::to_string(line.length) + " columns wide, more than the width " +
                                std::to_string(m_width));
      }
      cells.append(m_text, line.start, line.length);
      // Short rows are filled with blanks: at width 5, "ab" becomes "ab   ". Row r therefore
      // starts at r * m_width in cells.
      cells.append(static_cast<size_t>(m_width) - line.length, ' ');
    }
    return true;
  }

  // Skips blank lines, expects "end", then nothing but blank lines.
  bool readEnd() {
    bool found = false;
    while (m_next < m_lines.size()) {
      const int number = static_cast<int>(m_next) + 1;
      const std::string line = trim(lineText(m_next++));
      if (line.empty()) continue;
      // Until "end" is seen a non-blank line is judged as a misplaced marker or stray text;
      // afterwards any such line is a fault.
      if (!found) {
        if (line == "end") {
          found = true;
          continue;
        }
        if (line == "frame") return fail(number, "more frames than 'frames' says (" + std::to_string(m_frames) + ")");
        return fail(number, "expected 'end' after frame " + std::to_string(m_frames) + ", found '" + shown(line) +
                                "'");
      }
      return fail(number, "text after 'end'");
    }
    if (!found) return fail(lastLineNumber(), "missing 'end' after the last frame");
    return true;
  }

  const std::string& m_text;
  const std::string& m_origin;
  std::string& m_error;
  std::vector<Line> m_lines;
  size_t m_next;  // index of the next line to read
  // These three are 0 until readHeader() succeeds, and from 1 to 256 after it.
  int m_frames = 0;
  int m_width = 0;
  int m_height = 0;
  Color m_color = COLOR_DEFAULT;
};

}  // namespace

std::unique_ptr<Sprite> SpriteFile::parse(const std::string& text, const std::string& origin, std::string& error) {
  error.clear();
  return Parser(text, origin, error).run();
}

std::unique_ptr<Sprite> SpriteFile::load(const std::string& path, std::string& error) {
  error.clear();
  std::string text;
  std::string reason;
  switch (readCheckedFile(path, MAX_SPRITE_FILE_BYTES, text, reason)) {
    case FileStatus::READABLE:
      break;
    case FileStatus::MISSING:
      // The text comes from ENOENT itself, so it does not depend on what errno holds by now.
      error = path + ": cannot open: " + std::strerror(ENOENT);
      return nullptr;
    case FileStatus::REFUSED:
      error = path + ": not read: " + reason;
      return nullptr;
  }
  // Running out of memory while parsing ends like other faults, with a message and a null pointer.
  try {
    return parse(text, path, error);
  } catch (const std::bad_alloc&) {
    error = path + ": not enough memory to read it";
    return nullptr;
  }
}

// Checks no limits itself: parse() takes the result back only if the frame count, width and height
// are from 1 to 256 and the cells are printable ASCII.
std::string SpriteFile::write(const Sprite& sprite) {
  std::string out;
  out += "frames " + std::to_string(sprite.getFrameCount()) + "\n";
  out += "width " + std::to_string(sprite.getWidth()) + "\n";
  out += "height " + std::to_string(sprite.getHeight()) + "\n";
  out += "color " + colorName(sprite.getColor()) + "\n";
  for (int f = 0; f < sprite.getFrameCount(); ++f) {
    const Frame& frame = sprite.getFrame(f);
    out += "frame\n";
    for (int y = 0; y < sprite.getHeight(); ++y) {
      // Walks the sprite's size, not the frame's, and keeps trailing blanks, so each row is
      // written at full width.
      for (int x = 0; x < sprite.getWidth(); ++x) out += frame.getCell(x, y);
      out += '\n';
    }
  }
  out += "end\n";
  return out;
}

}  // namespace df
