// What a saved class's list of its fields is handed to, one call per field under the name the
// trace gives it: a frame's checksum takes every field, the trace the ones not hidden.
#ifndef DF_FIELD_SINK_H
#define DF_FIELD_SINK_H

#include <string_view>

namespace df {

class FieldSink {
 public:
  FieldSink() = default;
  virtual ~FieldSink() = default;
  FieldSink(const FieldSink&) = delete;
  FieldSink& operator=(const FieldSink&) = delete;

  virtual void number(const char* name, long long value) = 0;
  virtual void flag(const char* name, bool value) = 0;
  virtual void real(const char* name, float value) = 0;
  virtual void text(const char* name, std::string_view value) = 0;
  // A field with no value at the moment (no sprite, an owner gone): null in the trace.
  virtual void none(const char* name) = 0;
  // A few floats that belong together (a box: corner x, corner y, width, height).
  virtual void reals(const char* name, const float* values, int count) = 0;

  // True while a Hidden lives: the fields listed meanwhile are part of the state and of the
  // checksum, but not of the trace, whose format leaves them out.
  bool hidden() const { return m_hidden > 0; }
  class Hidden {
   public:
    explicit Hidden(FieldSink& sink) : m_sink(sink) { ++m_sink.m_hidden; }
    ~Hidden() { --m_sink.m_hidden; }
    Hidden(const Hidden&) = delete;
    Hidden& operator=(const Hidden&) = delete;

   private:
    FieldSink& m_sink;
  };

 private:
  int m_hidden = 0;
};

}  // namespace df

#endif
