// Exact float formatting and string escaping for the trace's JSON lines,
// and the comma bookkeeping of JsonWriter.
#include "JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sim {

std::string jsonFloat(float value) {
  if (!std::isfinite(value)) return "null";
  // Without a format or precision, to_chars gives the shortest text that round-trips.
  char buffer[64];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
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
