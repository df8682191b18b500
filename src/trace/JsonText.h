// Pieces of JSON text for the trace: exact float numbers, escaped strings,
// and a writer that joins fields and array items with the commas between them.
#ifndef POUNCE_SIM_JSON_TEXT_H
#define POUNCE_SIM_JSON_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The shortest decimal text that reads back to exactly this float; "null" for NaN and infinities.
std::string jsonFloat(float value);
// The same text worked out with printf and strtof alone, for C++ libraries without a float
// to_chars (the browser build's); jsonFloat uses it there.
std::string shortestFloatText(float value);
// The text in double quotes, with quotes, backslashes and control characters escaped.
std::string jsonString(const std::string& text);
// The same, appended to `out`.
void appendJsonFloat(std::string& out, float value);
void appendJsonString(std::string& out, const char* text, size_t size);

// Builds one JSON value into a buffer. Keys and values are appended in call order;
// the commas between members and array items are put in by the writer. A trace writes tens of
// millions of members, so the common steps are inline writes into storage kept between values.
class JsonWriter {
 public:
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // The name of the next member of the current object. A name written in the program as a
  // literal is one of its own member names, plain text written as it is (debug builds check it);
  // any other name is escaped.
  template <size_t N>
  void key(const char (&name)[N]) {
    literalKey(name, N - 1);
  }
  void key(const std::string& name) { keyText(name.data(), name.size()); }
  // A member name that is one of the program's own, plain text, given as a C string.
  void programKey(const char* name) { literalKey(name, std::strlen(name)); }

  void value(long long number);
  void value(int number) { value(static_cast<long long>(number)); }
  void value(long number) { value(static_cast<long long>(number)); }
  void value(float number);
  void value(bool flag);
  void value(const std::string& text) { stringText(text.data(), text.size()); }
  void value(std::string_view text) { stringText(text.data(), text.size()); }
  void value(const char* text);
  void null();
  // A whole value already written as JSON (by another writer), copied as it is.
  void raw(const char* text, size_t size) {
    separate();
    std::memcpy(room(size), text, size);
    m_size += size;
  }
  // Members of the current object already written as JSON, each with the comma before it that
  // its place needs (none for a first member), copied as they are.
  void rawMembers(const char* text, size_t size) {
    std::memcpy(room(size), text, size);
    m_size += size;
    m_first = false;
  }
  // A member: its name, then its value.
  template <class T, size_t N>
  void field(const char (&name)[N], const T& v) {
    key(name);
    value(v);
  }

  std::string text() const { return std::string(m_data.data(), m_size); }
  const char* data() const { return m_data.data(); }
  size_t size() const { return m_size; }
  // Empty again, keeping the storage for the next value.
  void clear();
  // Ends a line of JSON Lines text: a '\n' after the value; the next value starts the next line.
  void newline() {
    put('\n');
    m_first = true;
  }

 private:
  // Room for n more bytes at the end, which the caller then fills and counts.
  char* room(size_t n) {
    if (m_size + n > m_data.size()) grow(m_size + n);
    return m_data.data() + m_size;
  }
  void grow(size_t needed);
  void put(char c) {
    *room(1) = c;
    ++m_size;
  }
  // A comma unless this is the first item of its object or array, or a key's value.
  void separate() {
    if (m_after_key) {
      m_after_key = false;
      return;
    }
    if (!m_first) put(',');
    m_first = false;
  }
  void open(char c) {
    separate();
    put(c);
    m_first = true;
  }
  void close(char c) {
    put(c);
    m_first = false;
  }
  // text as a JSON string, escaped where it must be, and a ':' after it when it is a key.
  void quoted(const char* text, size_t size, bool colon);
  void writeFloat(float number);  // a finite float's shortest text
  void keyText(const char* name, size_t size);
  void literalKey(const char* name, size_t size);
  void stringText(const char* text, size_t size);

  // The texts of recent floats, by their bits: a trace writes the same speeds and places over
  // and over, and the shortest text of a float is the slowest thing it writes.
  struct FloatText {
    std::uint32_t bits = 0;
    std::uint8_t size = 0;  // 0: empty
    char text[19] = {};
  };
  static const size_t FLOAT_TEXTS = 512;
  std::vector<FloatText> m_float_texts;

  std::vector<char> m_data;
  size_t m_size = 0;
  bool m_first = true;     // no item yet in the innermost object or array
  bool m_after_key = false;
};

}  // namespace sim

#endif
