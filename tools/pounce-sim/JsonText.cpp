// Exact float formatting and string escaping for the trace's JSON lines,
// and the comma bookkeeping of JsonWriter. Everything appends to one growing text.
#include "JsonText.h"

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
  static const char kHex[] = "0123456789abcdef";
  const unsigned char byte = static_cast<unsigned char>(c);
  const char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xf]};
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
  m_text.clear();  // the capacity stays, so the next line needs no allocation
  m_first = true;
  m_after_key = false;
}

void JsonWriter::separate() {
  if (m_after_key) {
    m_after_key = false;
    return;
  }
  if (!m_first) m_text += ',';
  m_first = false;
}

void JsonWriter::beginObject() {
  separate();
  m_text += '{';
  m_first = true;
}

void JsonWriter::endObject() {
  m_text += '}';
  m_first = false;
}

void JsonWriter::beginArray() {
  separate();
  m_text += '[';
  m_first = true;
}

void JsonWriter::endArray() {
  m_text += ']';
  m_first = false;
}

void JsonWriter::key(const char* name) {
  separate();
  appendJsonString(m_text, name, std::strlen(name));
  m_text += ':';
  m_after_key = true;
}

void JsonWriter::key(const std::string& name) {
  separate();
  appendJsonString(m_text, name.data(), name.size());
  m_text += ':';
  m_after_key = true;
}

void JsonWriter::value(long long number) {
  separate();
  char buffer[24];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, number);
  m_text.append(buffer, result.ptr);
}

void JsonWriter::value(float number) {
  separate();
  appendJsonFloat(m_text, number);
}

void JsonWriter::value(bool flag) {
  separate();
  m_text += flag ? "true" : "false";
}

void JsonWriter::value(const std::string& text) {
  separate();
  appendJsonString(m_text, text.data(), text.size());
}

void JsonWriter::value(const char* text) {
  separate();
  appendJsonString(m_text, text, std::strlen(text));
}

void JsonWriter::null() {
  separate();
  m_text += "null";
}

}  // namespace sim
