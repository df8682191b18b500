// Pieces of JSON text for the trace: exact float numbers, escaped strings,
// and a writer that joins fields and array items with the commas between them.
#ifndef POUNCE_SIM_JSON_TEXT_H
#define POUNCE_SIM_JSON_TEXT_H

#include <cstddef>
#include <string>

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

// Builds one JSON value into a string. Keys and values are appended in call order;
// the commas between members and array items are put in by the writer.
class JsonWriter {
 public:
  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The name of the next member of the current object.
  void key(const char* name);
  void key(const std::string& name);

  void value(long long number);
  void value(int number) { value(static_cast<long long>(number)); }
  void value(long number) { value(static_cast<long long>(number)); }
  void value(float number);
  void value(bool flag);
  void value(const std::string& text);
  void value(const char* text);
  void null();
  // A member: its name, then its value.
  template <class T>
  void field(const char* name, const T& v) {
    key(name);
    value(v);
  }

  const std::string& text() const { return m_text; }
  // Empty again, keeping the text's storage for the next value.
  void clear();
  // Ends a line of JSON Lines text: a '\n' after the value.
  void newline() { m_text += '\n'; }

 private:
  void separate();  // a comma unless this is the first item of its object or array
  std::string m_text;
  bool m_first = true;     // no item yet in the innermost object or array
  bool m_after_key = false;
};

}  // namespace sim

#endif
