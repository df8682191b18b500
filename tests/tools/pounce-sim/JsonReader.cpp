// Recursive-descent reading of strict JSON (RFC 8259): objects, arrays, strings with their
// escapes, numbers, true, false and null; no NaN, no trailing commas, nothing after the value.
#include "JsonReader.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace simtest {

namespace {

// Reads the text in one pass through m_pos: a parse method is entered at its construct and leaves
// m_pos just past it, and parseValue calls itself for nested values. A failure leaves by
// exception, so no half-built value reaches the caller. The JsonValue methods further down then
// search the finished tree and check a value's kind before converting it.
class Reader {
 public:
  explicit Reader(const std::string& text) : m_text(text) {}

  JsonValue document() {
    JsonValue value = parseValue();
    skipBlanks();
    if (m_pos != m_text.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(m_pos));
  }

  void skipBlanks() {
    while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                     m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
      ++m_pos;
    }
  }

  // Gives '\0' at the end of the text, which matches no construct, so callers need no bounds check
  // of their own.
  char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++m_pos;
  }

  void word(const char* w) {
    for (const char* p = w; *p != '\0'; ++p) expect(*p);
  }

  JsonValue parseValue() {
    skipBlanks();
    JsonValue value;
    char c = peek();
    if (c == '{') {
      value.kind = JsonValue::OBJECT;
      ++m_pos;
      skipBlanks();
      if (peek() == '}') {
        ++m_pos;
        return value;
      }
      // A comma leads back to the demand for a key, which refuses a trailing one: {"a":1,} fails
      // at offset 7, where a quote is expected. This is why the empty object is handled before the
      // loop.
      for (;;) {
        skipBlanks();
        std::string key = parseString();
        skipBlanks();
        expect(':');
        // A repeated key is kept as another member; lookups return the first one written.
        value.members.emplace_back(key, parseValue());
        skipBlanks();
        if (peek() == ',') {
          ++m_pos;
          continue;
        }
        expect('}');
        return value;
      }
    }
    if (c == '[') {
      value.kind = JsonValue::ARRAY;
      ++m_pos;
      skipBlanks();
      if (peek() == ']') {
        ++m_pos;
        return value;
      }
      for (;;) {
        value.items.push_back(parseValue());
        skipBlanks();
        if (peek() == ',') {
          ++m_pos;
          continue;
        }
        expect(']');
        return value;
      }
    }
    if (c == '"') {
      value.kind = JsonValue::STRING;
      value.text = parseString();
      return value;
    }
    if (c == 't') {
      word("true");
      value.kind = JsonValue::BOOLEAN;
      value.boolean = true;
      return value;
    }
    if (c == 'f') {
      word("false");
      value.kind = JsonValue::BOOLEAN;
      return value;
    }
    if (c == 'n') {
      word("null");
      return value;
    }
    // Whatever is left must be a number, so an unknown character or the end of the text is
    // reported by parseNumber as "expected a value".
    value.kind = JsonValue::NUMBER;
    value.text = parseNumber();
    return value;
  }

  bool digit() const { return peek() >= '0' && peek() <= '9'; }

  std::string parseNumber() {
    size_t start = m_pos;
    if (peek() == '-') ++m_pos;
    // A leading 0 stands alone: "012" gives the number 0, and the 1 after it is then refused by
    // the caller.
    if (peek() == '0') {
      ++m_pos;
    } else if (digit()) {
      while (digit()) ++m_pos;
    } else {
      fail("expected a value");
    }
    if (peek() == '.') {
      ++m_pos;
      if (!digit()) fail("expected a digit after '.'");
      while (digit()) ++m_pos;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++m_pos;
      if (peek() == '+' || peek() == '-') ++m_pos;
      if (!digit()) fail("expected an exponent");
      while (digit()) ++m_pos;
    }
    return m_text.substr(start, m_pos - start);
  }

  int hexDigit() {
    char c = peek();
    ++m_pos;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Steps back so that the reported offset is that of the bad character, not the one after it.
    --m_pos;
    fail("expected a hex digit");
  }

  void appendUtf8(unsigned code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string parseString() {
    expect('"');
    std::string out;
    for (;;) {
      if (m_pos >= m_text.size()) fail("unterminated string");
      char c = m_text[m_pos++];
      if (c == '"') return out;
      // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
      // and be taken for a control character.
      if (static_cast<unsigned char>(c) < 0x20) {
        --m_pos;
        fail("control character in a string");
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      char e = peek();
      ++m_pos;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          for (int i = 0; i < 4; ++i) code = code * 16 + static_cast<unsigned>(hexDigit());
          appendUtf8(code, out);
          break;
        }
        default:
          --m_pos;
          fail("unknown escape");
      }
    }
  }

  // A reference, so the text must outlive the Reader; parseJson's temporary ends before its
  // argument does.
  const std::string& m_text;
  size_t m_pos = 0;
};

void requireKind(const JsonValue& v, JsonValue::Kind kind, const char* what) {
  if (v.kind != kind) throw std::runtime_error(std::string("JSON value is not ") + what);
}

}  // namespace

bool JsonValue::has(const std::string& key) const {
  for (const auto& member : members) {
    if (member.first == key) return true;
  }
  return false;
}

const JsonValue& JsonValue::operator[](const std::string& key) const {
  for (const auto& member : members) {
    if (member.first == key) return member.second;
  }
  throw std::out_of_range("JSON object has no member '" + key + "'");
}

const JsonValue& JsonValue::operator[](size_t index) const {
  requireKind(*this, ARRAY, "an array");
  if (index >= items.size()) throw std::out_of_range("JSON array index out of range");
  return items[index];
}

// Strings, numbers, booleans and null hold no items and give 0; a string's length is not counted.
size_t JsonValue::size() const { return kind == OBJECT ? members.size() : items.size(); }

float JsonValue::asFloat() const {
  requireKind(*this, NUMBER, "a number");
  // Goes from the written digits straight to float; rounding to double first could end on a
  // neighbouring float.
  return std::strtof(text.c_str(), nullptr);
}

long JsonValue::asInt() const {
  requireKind(*this, NUMBER, "a number");
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old error would spoil the check
  // below. That check looks at the text, not the value: "1.5" stops at '.', and "1e3" stops at 'e'
  // and is refused although it equals 1000.
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') throw std::runtime_error("JSON number " + text + " is not whole");
  return value;
}

bool JsonValue::asBool() const {
  requireKind(*this, BOOLEAN, "true or false");
  return boolean;
}

const std::string& JsonValue::asString() const {
  requireKind(*this, STRING, "a string");
  return text;
}

JsonValue parseJson(const std::string& text) { return Reader(text).document(); }

}  // namespace simtest
