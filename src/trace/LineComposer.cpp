// Composes trace lines from frame notes. A changed object is written again field by field: a
// field whose record is as it was, at the same place in the list, has the same member text,
// comma included, and that text is copied; only the fields that changed are formatted.
#include "trace/LineComposer.h"

#include <cassert>
#include <cstring>
#include <string_view>

#include "trace/NoteBuffer.h"

namespace sim {

namespace {

const std::size_t HEAD = sizeof(const char*) + 1;

// Where the field starting at p ends.
const unsigned char* fieldEnd(const unsigned char* p) {
  const char kind = static_cast<char>(p[sizeof(const char*)]);
  p += HEAD;
  switch (kind) {
    case 'n': return p + sizeof(long long);
    case 'r': return p + sizeof(float);
    case 's': return p + sizeof(std::size_t) + NoteBuffer::get<std::size_t>(p);
    case 'a': {
      const int count = NoteBuffer::get<int>(p);
      return p + sizeof(float) * static_cast<std::size_t>(count);
    }
    default: return p;
  }
}

// One field's member, written from its record as the trace writes it from the field itself.
void writeField(JsonWriter& json, const unsigned char* p) {
  const char* name = NoteBuffer::get<const char*>(p);
  const char kind = static_cast<char>(*p++);
  json.programKey(name);
  switch (kind) {
    case 'n': json.value(NoteBuffer::get<long long>(p)); break;
    case 't': json.value(true); break;
    case 'f': json.value(false); break;
    case 'r': json.value(NoteBuffer::get<float>(p)); break;
    case 's': json.value(NoteBuffer::getText(p)); break;
    case 'a': {
      const int count = NoteBuffer::get<int>(p);
      json.beginArray();
      for (int i = 0; i < count; ++i) json.value(NoteBuffer::get<float>(p));
      json.endArray();
      break;
    }
    default: json.null(); break;
  }
}

}  // namespace

void LineComposer::writeAudio(const unsigned char*& p, JsonWriter& json) {
  json.key("sounds");
  json.beginArray();
  const auto sounds = NoteBuffer::get<std::size_t>(p);
  for (std::size_t i = 0; i < sounds; ++i) json.value(NoteBuffer::getText(p));
  json.endArray();
  json.key("music");
  json.beginArray();
  const auto music = NoteBuffer::get<std::size_t>(p);
  for (std::size_t i = 0; i < music; ++i) {
    json.beginArray();
    json.value(NoteBuffer::getText(p));
    json.value(NoteBuffer::getText(p));
    json.endArray();
  }
  json.endArray();
}

void LineComposer::compose(Kept& kept, const unsigned char* record, std::size_t size) {
  m_ends.clear();
  for (const unsigned char* p = record; p < record + size; p = fieldEnd(p)) {
    m_ends.push_back(static_cast<std::size_t>(fieldEnd(p) - record));
  }
  const std::size_t count = m_ends.size();
  m_one.clear();
  m_one.beginObject();
  m_text_ends.resize(count);
  const std::size_t old_count = kept.ends.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t end = m_ends[i];
    bool same = false;
    if (i < old_count) {
      const std::size_t old_start = i == 0 ? 0 : kept.ends[i - 1];
      same = kept.ends[i] - old_start == end - start &&
             std::memcmp(kept.record.data() + old_start, record + start, end - start) == 0;
      if (same) {
        const std::size_t text_start = i == 0 ? 1 : kept.text_ends[i - 1];  // after the '{'
        m_one.rawMembers(kept.text.data() + text_start, kept.text_ends[i] - text_start);
      }
    }
    if (!same) writeField(m_one, record + start);
    m_text_ends[i] = m_one.size();
    start = end;
  }
  m_one.endObject();
  kept.text.assign(m_one.data(), m_one.size());
  kept.record.assign(record, record + size);
  kept.ends.swap(m_ends);
  kept.text_ends.swap(m_text_ends);
}

void LineComposer::write(const unsigned char*& p, JsonWriter& json) {
  json.beginObject();
  json.field("frame", NoteBuffer::get<long>(p));
  json.key("objects");
  json.beginArray();
  const auto objects = NoteBuffer::get<std::size_t>(p);
  // The texts are kept by id, as the objects come: those passed over are of objects gone.
  std::size_t next = 0;
  for (std::size_t i = 0; i < objects; ++i) {
    const int id = NoteBuffer::get<int>(p);
    const bool changed = NoteBuffer::get<unsigned char>(p) != 0;
    auto at = m_texts.begin() + static_cast<std::ptrdiff_t>(next);
    auto gone = at;
    while (gone != m_texts.end() && gone->id < id) ++gone;
    if (gone != at) at = m_texts.erase(at, gone);
    if (at == m_texts.end() || at->id != id) at = m_texts.insert(at, Kept{id, {}, {}, {}, {}});
    ++next;
    if (changed) {
      const std::string_view record = NoteBuffer::getText(p);
      compose(*at, reinterpret_cast<const unsigned char*>(record.data()), record.size());
    }
    // An object is noted unchanged only after a note with its record, which gave it its text.
    assert(!at->text.empty());
    json.raw(at->text.data(), at->text.size());
  }
  m_texts.erase(m_texts.begin() + static_cast<std::ptrdiff_t>(next), m_texts.end());
  json.endArray();
  writeAudio(p, json);
  json.endObject();
}

}  // namespace sim
