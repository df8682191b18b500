// Exact float formatting and string escaping for the trace's JSON lines,
// and the comma bookkeeping of JsonWriter, which writes into one buffer kept from line to line.
#include "JsonText.h"

#include <algorithm>
#include <cassert>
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

void JsonWriter::keyText(const char* name, size_t size) {
  separate();
  // The usual key: "name": in one write, undone if the name needs escaping after all.
  char* out = room(size + 3);
  out[0] = '"';
  if (copyPlain(out + 1, name, size)) {
    out[size + 1] = '"';
    out[size + 2] = ':';
    m_size += size + 3;
  } else {
    std::string escaped;
    appendJsonString(escaped, name, size);
    escaped += ':';
    std::memcpy(room(escaped.size()), escaped.data(), escaped.size());
    m_size += escaped.size();
  }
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
  char* out = room(size + 2);
  out[0] = '"';
  if (copyPlain(out + 1, text, size)) {
    out[size + 1] = '"';
    m_size += size + 2;
    return;
  }
  std::string escaped;
  appendJsonString(escaped, text, size);
  std::memcpy(room(escaped.size()), escaped.data(), escaped.size());
  m_size += escaped.size();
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
  // Without a format or precision, to_chars gives the shortest text that round-trips.
  char* out = room(64);
  m_size += static_cast<size_t>(std::to_chars(out, out + 64, number).ptr - out);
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
