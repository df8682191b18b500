// Turns the world after one frame into a trace line. Each object's members are the one list
// of its fields that the checksum reads too: the engine's, then its class's own.
#include "trace/TraceWriter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "trace/JsonText.h"
#include "df/FieldSink.h"
#include "df/Object.h"
#include "df/ObjectList.h"
#include "df/SavedState.h"
#include "df/WorldManager.h"
#include "flow/SavedTypes.h"

namespace sim {

namespace {

// The fields of an object's one list, as JSON members; hidden ones are left out.
class JsonSink : public df::FieldSink {
 public:
  explicit JsonSink(JsonWriter& json) : m_json(json) {}
  void number(const char* name, long long value) override {
    if (hidden()) return;
    m_json.programKey(name);
    m_json.value(value);
  }
  void flag(const char* name, bool value) override {
    if (hidden()) return;
    m_json.programKey(name);
    m_json.value(value);
  }
  void real(const char* name, float value) override {
    if (hidden()) return;
    m_json.programKey(name);
    m_json.value(value);
  }
  void text(const char* name, std::string_view value) override {
    if (hidden()) return;
    m_json.programKey(name);
    m_json.value(value);
  }
  void none(const char* name) override {
    if (hidden()) return;
    m_json.programKey(name);
    m_json.null();
  }
  void reals(const char* name, const float* values, int count) override {
    if (hidden()) return;
    m_json.programKey(name);
    m_json.beginArray();
    for (int i = 0; i < count; ++i) m_json.value(values[i]);
    m_json.endArray();
  }

 private:
  JsonWriter& m_json;
};

// The traced fields of an object as bytes: each field's name (by address: the names are the
// program's own literals), its kind and its value's bits. Objects with equal records have the
// same text, and so have two equal fields at the same place in the list: a field's record holds
// all its text is written from. `ends` gets where each field's record ends.
class RecordSink : public df::FieldSink {
 public:
  RecordSink(std::vector<unsigned char>& out, std::vector<std::size_t>& ends) : m_out(out), m_ends(ends) {
    if (m_out.size() < 4096) m_out.resize(4096);
    if (m_ends.size() < 256) m_ends.resize(256);
    m_p_next = m_out.data();
    m_p_end = m_out.data() + m_out.size();
  }
  void number(const char* name, long long value) override {
    if (hidden()) return;
    put(head(name, 'n', sizeof value), value);
  }
  void flag(const char* name, bool value) override {
    if (hidden()) return;
    head(name, value ? 't' : 'f', 0);
    end();
  }
  void real(const char* name, float value) override {
    if (hidden()) return;
    put(head(name, 'r', sizeof value), value);
  }
  void text(const char* name, std::string_view value) override {
    if (hidden()) return;
    bytes(head(name, 's', sizeof(std::size_t) + value.size()), value.size(), value.data(), value.size());
  }
  void none(const char* name) override {
    if (hidden()) return;
    head(name, '0', 0);
    end();
  }
  void reals(const char* name, const float* values, int count) override {
    if (hidden()) return;
    const std::size_t size = sizeof(float) * static_cast<std::size_t>(count);
    bytes(head(name, 'a', sizeof count + size), count, values, size);
  }
  std::size_t used() const { return static_cast<std::size_t>(m_p_next - m_out.data()); }
  std::size_t fieldCount() const { return m_fields; }

 private:
  static const std::size_t HEAD = sizeof(const char*) + 1;
  // Writes a field's head, with room for `size` bytes of value after it, and returns where the
  // value goes; the buffer grows only for an object larger than any before.
  unsigned char* head(const char* name, char kind, std::size_t size) {
    if (static_cast<std::size_t>(m_p_end - m_p_next) < HEAD + size) {
      const std::size_t at = used();
      m_out.resize(2 * (at + HEAD + size));
      m_p_next = m_out.data() + at;
      m_p_end = m_out.data() + m_out.size();
    }
    std::memcpy(m_p_next, static_cast<const void*>(&name), sizeof name);  // fixed sizes: plain stores
    m_p_next[sizeof name] = static_cast<unsigned char>(kind);
    m_p_next += HEAD;
    return m_p_next;
  }
  template <class T>
  void put(unsigned char* p, const T& value) {
    std::memcpy(p, &value, sizeof value);
    m_p_next = p + sizeof value;
    end();
  }
  // A length, then that many bytes.
  template <class T>
  void bytes(unsigned char* p, const T& length, const void* data, std::size_t size) {
    std::memcpy(p, &length, sizeof length);
    std::memcpy(p + sizeof length, data, size);
    m_p_next = p + sizeof length + size;
    end();
  }
  // Where the field just recorded ends; the list grows only for an object with more fields than any before.
  void end() {
    if (m_fields == m_ends.size()) m_ends.resize(2 * m_fields);
    m_ends[m_fields++] = used();
  }
  std::vector<unsigned char>& m_out;
  std::vector<std::size_t>& m_ends;
  std::size_t m_fields = 0;
  unsigned char* m_p_next;
  unsigned char* m_p_end;
};

// Reads a value of a fixed size out of a record.
template <class T>
T readFixed(const unsigned char*& p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  p += sizeof value;
  return value;
}

// One field's member, written from its record as JsonSink writes it from the field itself.
void writeRecordedField(JsonWriter& json, const unsigned char* p) {
  const char* name = readFixed<const char*>(p);
  const char kind = static_cast<char>(*p++);
  json.programKey(name);
  switch (kind) {
    case 'n': json.value(readFixed<long long>(p)); break;
    case 't': json.value(true); break;
    case 'f': json.value(false); break;
    case 'r': json.value(readFixed<float>(p)); break;
    case 's': {
      const std::size_t size = readFixed<std::size_t>(p);
      json.value(std::string_view(reinterpret_cast<const char*>(p), size));
      break;
    }
    case 'a': {
      const int count = readFixed<int>(p);
      json.beginArray();
      for (int i = 0; i < count; ++i) json.value(readFixed<float>(p));
      json.endArray();
      break;
    }
    default: json.null(); break;
  }
}

// The lists of the game's classes, once, before the first line.
void declareOnce() {
  static const bool declared = (declareSavedTypes(), true);
  (void)declared;
}

}  // namespace

TraceWriter::TraceWriter(std::ostream& out) : m_out(out) { declareOnce(); }

void TraceWriter::writeObject(JsonWriter& json, const df::Object& object) {
  json.beginObject();
  JsonSink sink(json);
  df::SavedState::fields(object, sink);
  json.endObject();
}

void TraceWriter::ObjectTexts::write(JsonWriter& json, const df::Object& object) {
  RecordSink record(m_record, m_ends);
  df::SavedState::fields(object, record);
  const std::size_t size = record.used();
  const std::size_t count = record.fieldCount();
  // The texts are kept by id, as the objects come: those passed over are of objects gone.
  const int id = object.getId();
  auto next = m_texts.begin() + static_cast<std::ptrdiff_t>(m_next);
  auto gone = next;
  while (gone != m_texts.end() && gone->id < id) ++gone;
  next = m_texts.erase(next, gone);
  if (next == m_texts.end() || next->id != id) next = m_texts.insert(next, Kept{id, Written{}});
  ++m_next;
  Written& written = next->written;
  // A new object has no record yet: an empty one, which no object's fields give.
  if (written.record.size() != size || std::memcmp(written.record.data(), m_record.data(), size) != 0) {
    // Written again field by field: a field whose record is as it was, at the same place in the
    // list, has the same member text, comma included, and that text is copied.
    m_one.clear();
    m_one.beginObject();
    m_text_ends.resize(count);
    const std::size_t old_count = written.ends.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t end = m_ends[i];
      bool same = false;
      if (i < old_count) {
        const std::size_t old_start = i == 0 ? 0 : written.ends[i - 1];
        same = written.ends[i] - old_start == end - start &&
               std::memcmp(written.record.data() + old_start, m_record.data() + start, end - start) == 0;
        if (same) {
          const std::size_t text_start = i == 0 ? 1 : written.text_ends[i - 1];  // after the '{'
          m_one.rawMembers(written.text.data() + text_start, written.text_ends[i] - text_start);
        }
      }
      if (!same) writeRecordedField(m_one, m_record.data() + start);
      m_text_ends[i] = m_one.size();
      start = end;
    }
    m_one.endObject();
    written.text.assign(m_one.data(), m_one.size());
    written.record.assign(m_record.data(), m_record.data() + size);
    written.ends.assign(m_ends.begin(), m_ends.begin() + static_cast<std::ptrdiff_t>(count));
    written.text_ends.swap(m_text_ends);
  }
  json.raw(written.text.data(), written.text.size());
}

void TraceWriter::ObjectTexts::startLine() { m_next = 0; }

void TraceWriter::ObjectTexts::endLine() {
  m_texts.erase(m_texts.begin() + static_cast<std::ptrdiff_t>(m_next), m_texts.end());
}

void TraceWriter::writeLine(JsonWriter& json, long frame, std::vector<const df::Object*>& objects,
                            const std::vector<df::AudioAction>& actions, ObjectTexts* p_texts) {
  std::sort(objects.begin(), objects.end(),
            [](const df::Object* a, const df::Object* b) { return a->getId() < b->getId(); });
  json.beginObject();
  json.field("frame", frame);
  json.key("objects");
  json.beginArray();
  if (p_texts) p_texts->startLine();
  for (const df::Object* object : objects) {
    if (p_texts) {
      p_texts->write(json, *object);
    } else {
      writeObject(json, *object);
    }
  }
  if (p_texts) p_texts->endLine();
  json.endArray();
  json.key("sounds");
  json.beginArray();
  for (const df::AudioAction& action : actions) {
    if (action.frame == frame && !action.music && action.action == "play") json.value(action.label);
  }
  json.endArray();
  json.key("music");
  json.beginArray();
  for (const df::AudioAction& action : actions) {
    if (action.frame != frame || !action.music) continue;
    json.beginArray();
    json.value(action.label);
    json.value(action.action);
    json.endArray();
  }
  json.endArray();
  json.endObject();
}

std::string TraceWriter::frameLine(long frame, std::vector<const df::Object*> objects,
                                   const std::vector<df::AudioAction>& actions) {
  declareOnce();
  JsonWriter json;
  writeLine(json, frame, objects, actions, nullptr);
  return json.text();
}

std::string TraceWriter::worldLine(long frame, const std::vector<df::AudioAction>& actions) {
  df::ObjectList all = df::WorldManager::getInstance().getAllObjects(true);
  std::vector<const df::Object*> objects;
  objects.reserve(static_cast<size_t>(all.getCount()));
  for (int i = 0; i < all.getCount(); ++i) objects.push_back(all.at(i));
  return frameLine(frame, objects, actions);
}

void TraceWriter::writeFrame(long frame, const std::vector<df::AudioAction>& actions) {
  df::ObjectList all = df::WorldManager::getInstance().getAllObjects(true);
  m_objects.clear();
  for (int i = 0; i < all.getCount(); ++i) m_objects.push_back(all.at(i));
  // One writer for the whole run: its text keeps its storage from line to line.
  m_json.clear();
  writeLine(m_json, frame, m_objects, actions, &m_texts);
  m_json.newline();
  m_out.write(m_json.data(), static_cast<std::streamsize>(m_json.size()));
}

}  // namespace sim
