// Turns the world after one frame into a trace line. Each object's members are the one list
// of its fields that the checksum reads too: the engine's, then its class's own.
#include "trace/TraceWriter.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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
// same text.
class RecordSink : public df::FieldSink {
 public:
  explicit RecordSink(std::vector<unsigned char>& out) : m_out(out) {
    if (m_out.size() < 4096) m_out.resize(4096);
    m_p_next = m_out.data();
  }
  void number(const char* name, long long value) override {
    if (hidden()) return;
    head(name, 'n');
    fixed(value);
  }
  void flag(const char* name, bool value) override {
    if (hidden()) return;
    head(name, value ? 't' : 'f');
  }
  void real(const char* name, float value) override {
    if (hidden()) return;
    head(name, 'r');
    fixed(value);
  }
  void text(const char* name, std::string_view value) override {
    if (hidden()) return;
    head(name, 's');
    fixed(value.size());
    room(value.size());
    std::memcpy(m_p_next, value.data(), value.size());
    m_p_next += value.size();
  }
  void none(const char* name) override {
    if (hidden()) return;
    head(name, '0');
  }
  void reals(const char* name, const float* values, int count) override {
    if (hidden()) return;
    head(name, 'a');
    fixed(count);
    const std::size_t size = sizeof(float) * static_cast<std::size_t>(count);
    room(size);
    std::memcpy(m_p_next, values, size);
    m_p_next += size;
  }
  std::size_t used() const { return static_cast<std::size_t>(m_p_next - m_out.data()); }

 private:
  // Room for `size` more bytes; the buffer grows only for an object larger than any before.
  void room(std::size_t size) {
    if (static_cast<std::size_t>(m_out.data() + m_out.size() - m_p_next) >= size) return;
    const std::size_t at = used();
    m_out.resize(2 * (at + size));
    m_p_next = m_out.data() + at;
  }
  template <class T>
  void fixed(const T& value) {
    room(sizeof value);
    std::memcpy(m_p_next, &value, sizeof value);  // a fixed size: a plain store
    m_p_next += sizeof value;
  }
  void head(const char* name, char kind) {
    room(sizeof name + 1);
    std::memcpy(m_p_next, static_cast<const void*>(&name), sizeof name);
    m_p_next[sizeof name] = static_cast<unsigned char>(kind);
    m_p_next += sizeof name + 1;
  }
  std::vector<unsigned char>& m_out;
  unsigned char* m_p_next;
};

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

void TraceWriter::ObjectTexts::write(JsonWriter& json, const df::Object& object, long frame) {
  RecordSink record(m_record);
  df::SavedState::fields(object, record);
  const std::size_t size = record.used();
  Written& written = m_texts[object.getId()];
  written.frame = frame;
  // A new object has no record yet: an empty one, which no object's fields give.
  if (written.record.size() != size || std::memcmp(written.record.data(), m_record.data(), size) != 0) {
    m_one.clear();
    writeObject(m_one, object);
    written.text.assign(m_one.data(), m_one.size());
    written.record.assign(m_record.data(), m_record.data() + size);
  }
  json.raw(written.text.data(), written.text.size());
}

void TraceWriter::ObjectTexts::forgetBefore(long frame) {
  for (auto it = m_texts.begin(); it != m_texts.end();) {
    it = it->second.frame < frame ? m_texts.erase(it) : std::next(it);
  }
}

void TraceWriter::writeLine(JsonWriter& json, long frame, std::vector<const df::Object*>& objects,
                            const std::vector<df::AudioAction>& actions, ObjectTexts* p_texts) {
  std::sort(objects.begin(), objects.end(),
            [](const df::Object* a, const df::Object* b) { return a->getId() < b->getId(); });
  json.beginObject();
  json.field("frame", frame);
  json.key("objects");
  json.beginArray();
  for (const df::Object* object : objects) {
    if (p_texts) {
      p_texts->write(json, *object, frame);
    } else {
      writeObject(json, *object);
    }
  }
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
  // Now and then, the texts of objects gone from the world go.
  if (frame % 256 == 0) m_texts.forgetBefore(frame);
  m_json.newline();
  m_out.write(m_json.data(), static_cast<std::streamsize>(m_json.size()));
}

}  // namespace sim
