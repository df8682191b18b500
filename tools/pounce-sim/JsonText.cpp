// Exact float formatting and string escaping for the trace's JSON lines,
// and the comma bookkeeping of JsonWriter.
#include "JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sim {

std::string jsonFloat(float value) {
  if (!std::isfinite(value)) return "null";
#if defined(__cpp_lib_to_chars)
  // Without a format or precision, to_chars gives the shortest text that round-trips.
  char buffer[64];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
#else
  return shortestFloatText(value);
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
    fixed = digits + std::string(static_cast<size_t>(exponent - (count - 1)), '0');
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

std::string jsonString(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", byte);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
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

void JsonWriter::key(const std::string& name) {
  separate();
  m_text += jsonString(name);
  m_text += ':';
  m_after_key = true;
}

void JsonWriter::value(long long number) {
  separate();
  m_text += std::to_string(number);
}

void JsonWriter::value(float number) {
  separate();
  m_text += jsonFloat(number);
}

void JsonWriter::value(bool flag) {
  separate();
  m_text += flag ? "true" : "false";
}

void JsonWriter::value(const std::string& text) {
  separate();
  m_text += jsonString(text);
}

void JsonWriter::null() {
  separate();
  m_text += "null";
}

}  // namespace sim
