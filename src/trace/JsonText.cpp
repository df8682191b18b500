// Exact float formatting and string escaping for the trace's JSON lines,
// and the comma bookkeeping of JsonWriter, which writes into one buffer kept from line to line.
#include "trace/JsonText.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

bool needsEscape(char c) {
  return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

void appendEscape(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  static const char HEX[] = "0123456789abcdef";
  const unsigned char byte = static_cast<unsigned char>(c);
  const char escape[6] = {'\\', 'u', '0', '0', HEX[byte >> 4], HEX[byte & 0xf]};
  out.append(escape, sizeof escape);
}

}  // namespace

void appendJsonFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
#if defined(__cpp_lib_to_chars)
  // Without a format or precision, to_chars gives the shortest text that round-trips.
  char buffer[64];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
#else
  out += shortestFloatText(value);
#endif
}

// As to_chars does: the fewest significant digits that read back to the same float, written
// in fixed or scientific notation, whichever is shorter (fixed on a tie).
std::string shortestFloatText(float value) {
  if (!std::isfinite(value)) return "null";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (value == 0.0f) return sign + "0";
  char buffer[64];
  int precision = 1;
  for (; precision < 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(std::fabs(value)));
  // buffer is "d.ddde+XX": the digits, then the exponent.
  const std::string text(buffer);
  const std::string::size_type e_at = text.find('e');
  std::string digits;
  for (std::string::size_type i = 0; i < e_at; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  const int exponent = std::atoi(text.c_str() + e_at + 1);
  const int count = static_cast<int>(digits.size());

  std::string fixed;
  if (exponent >= count - 1) {
    // A whole number: to_chars writes its exact digits, not the shortest ones padded with zeros
    // (33632448, not 33632450); both have the same length.
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::fabs(value)));
    fixed = buffer;
  } else if (exponent >= 0) {
    fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  scientific += std::string("e") + (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

void appendJsonString(std::string& out, const char* text, size_t size) {
  out += '"';
  // Runs of plain characters are appended whole; only the few special ones one at a time.
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (!needsEscape(text[i])) continue;
    out.append(text + start, i - start);
    appendEscape(out, text[i]);
    start = i + 1;
  }
  out.append(text + start, size - start);
  out += '"';
}

std::string jsonFloat(float value) {
  std::string out;
  appendJsonFloat(out, value);
  return out;
}

std::string jsonString(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  appendJsonString(out, text.data(), text.size());
  return out;
}

void JsonWriter::clear() {
  m_size = 0;
  m_first = true;
  m_after_key = false;
}

void JsonWriter::grow(size_t needed) {
  size_t capacity = m_data.size() < 4096 ? 4096 : m_data.size();
  while (capacity < needed) capacity *= 2;
  m_data.resize(capacity);
}

namespace {

// The characters copied and checked in one pass; true when none needed escaping.
bool copyPlain(char* out, const char* text, size_t size) {
  unsigned special = 0;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out[i] = static_cast<char>(c);
    special |= static_cast<unsigned>(c < 0x20) | static_cast<unsigned>(c == '"') | static_cast<unsigned>(c == '\\');
  }
  return special == 0;
}

}  // namespace

void JsonWriter::quoted(const char* text, size_t size, bool colon) {
  // The usual text: "text" (and the colon) in one write, undone if it needs escaping after all.
  const size_t plain = size + (colon ? 3 : 2);
  char* out = room(plain);
  out[0] = '"';
  if (copyPlain(out + 1, text, size)) {
    out[size + 1] = '"';
    if (colon) out[size + 2] = ':';
    m_size += plain;
    return;
  }
  std::string escaped;
  appendJsonString(escaped, text, size);
  if (colon) escaped += ':';
  std::memcpy(room(escaped.size()), escaped.data(), escaped.size());
  m_size += escaped.size();
}

void JsonWriter::keyText(const char* name, size_t size) {
  separate();
  quoted(name, size, true);
  m_after_key = true;
}

void JsonWriter::literalKey(const char* name, size_t size) {
  assert(std::none_of(name, name + size, needsEscape) && "a member name in the program needs no escaping");
  separate();
  char* out = room(size + 3);
  out[0] = '"';
  std::memcpy(out + 1, name, size);
  out[size + 1] = '"';
  out[size + 2] = ':';
  m_size += size + 3;
  m_after_key = true;
}

void JsonWriter::stringText(const char* text, size_t size) {
  separate();
  quoted(text, size, false);
}

void JsonWriter::value(long long number) {
  separate();
  char* out = room(24);
  m_size += static_cast<size_t>(std::to_chars(out, out + 24, number).ptr - out);
}

void JsonWriter::value(float number) {
  separate();
  if (!std::isfinite(number)) {
    std::memcpy(room(4), "null", 4);
    m_size += 4;
    return;
  }
  std::uint32_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  if (m_float_texts.empty()) m_float_texts.resize(FLOAT_TEXTS);
  FloatText& known = m_float_texts[(bits ^ (bits >> 9) ^ (bits >> 18)) % FLOAT_TEXTS];
  if (known.size == 0 || known.bits != bits) {
    const size_t at = m_size;
    writeFloat(number);
    const size_t size = m_size - at;
    if (size <= sizeof known.text) {
      known.bits = bits;
      known.size = static_cast<std::uint8_t>(size);
      std::memcpy(known.text, m_data.data() + at, size);
    }
    return;
  }
  std::memcpy(room(known.size), known.text, known.size);
  m_size += known.size;
}

void JsonWriter::writeFloat(float number) {
#if defined(__cpp_lib_to_chars)
  // Without a format or precision, to_chars gives the shortest text that round-trips.
  char* out = room(64);
  m_size += static_cast<size_t>(std::to_chars(out, out + 64, number).ptr - out);
#else
  const std::string text = shortestFloatText(number);
  std::memcpy(room(text.size()), text.data(), text.size());
  m_size += text.size();
#endif
}

void JsonWriter::value(bool flag) {
  separate();
  const size_t size = flag ? 4 : 5;
  std::memcpy(room(size), flag ? "true" : "false", size);
  m_size += size;
}

void JsonWriter::value(const char* text) { stringText(text, std::strlen(text)); }

void JsonWriter::null() {
  separate();
  std::memcpy(room(4), "null", 4);
  m_size += 4;
}

}  // namespace sim
