// Turns the world after one frame into a trace line. Each object's members are the one list
// of its fields that the checksum reads too: the engine's, then its class's own. A run's lines
// go through a note of what changed (ChangeFinder) and the kept texts (LineComposer).
#include "trace/TraceWriter.h"

#include <algorithm>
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

std::string TraceWriter::frameLine(long frame, std::vector<const df::Object*> objects,
                                   const std::vector<df::AudioAction>& actions) {
  declareOnce();
  std::sort(objects.begin(), objects.end(),
            [](const df::Object* a, const df::Object* b) { return a->getId() < b->getId(); });
  // Every object formatted afresh from its fields, the frame's sounds and music as a run has them.
  JsonWriter json;
  json.beginObject();
  json.field("frame", frame);
  json.key("objects");
  json.beginArray();
  for (const df::Object* object : objects) writeObject(json, *object);
  json.endArray();
  NoteBuffer audio;
  ChangeFinder::noteAudio(frame, actions, audio);
  const unsigned char* p = audio.data();
  LineComposer::writeAudio(p, json);
  json.endObject();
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
  // One note and one writer for the whole run: they keep their storage from line to line.
  m_note.clear();
  m_finder.noteWorld(frame, actions, m_note);
  const unsigned char* p = m_note.data();
  m_json.clear();
  m_composer.write(p, m_json);
  m_json.newline();
  m_out.write(m_json.data(), static_cast<std::streamsize>(m_json.size()));
}

}  // namespace sim
