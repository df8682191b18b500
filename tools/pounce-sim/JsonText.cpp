// Exact float formatting and string escaping for the trace's JSON lines,
// and the comma bookkeeping of JsonWriter. Everything appends to one growing text.
#include "JsonText.h"

#include <charconv>
#include <cmath>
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
  // Without a format or precision, to_chars gives the shortest text that round-trips.
  char buffer[64];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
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
