// A small strict JSON reader for the tests: reads one trace line into a tree of values,
// keeping each number's text so floats can be compared bit for bit.
#ifndef POUNCE_SIM_TEST_JSON_READER_H
#define POUNCE_SIM_TEST_JSON_READER_H

#include <string>
#include <utility>
#include <vector>

namespace simtest {

struct JsonValue {
  enum Kind { NUL, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT };
  Kind kind = NUL;
  bool boolean = false;
  std::string text;  // a string's content, or a number's text as written
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;  // in the order written

  bool isNull() const { return kind == NUL; }
  bool has(const std::string& key) const;
  // The member of that name; throws std::out_of_range naming it when there is none.
  const JsonValue& operator[](const std::string& key) const;
  const JsonValue& operator[](size_t index) const;
  size_t size() const;  // items of an array, members of an object

  // These throw std::runtime_error when the value is of another kind.
  float asFloat() const;  // the number text read as a float
  long asInt() const;     // the number text, which must be a whole number
  bool asBool() const;
  const std::string& asString() const;
};

// Reads exactly one JSON value (surrounding blanks allowed); throws std::runtime_error
// with the position for anything that is not strict JSON.
JsonValue parseJson(const std::string& text);

}  // namespace simtest

#endif
