// Finds the objects whose traced fields changed by comparing each field with the object's last
// record while its list is walked: an object that stands still costs the walk, a few loads a
// field, and nothing is copied; a changed one is recorded afresh from the first field that differs.
#include "trace/ChangeFinder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "df/FieldSink.h"
#include "df/Object.h"
#include "df/ObjectFields.h"
#include "df/SavedState.h"

namespace sim {

namespace {

// Compares the fields not hidden with the last record (`old`) while they match; from the first
// that does not, the record is written into `out`, starting with the part that matched. Final,
// so the engine's list (Object::listFields) calls it directly and inline.
class RecordSink final : public df::FieldSink {
 public:
  RecordSink(const ChangeFinder::Record& old, std::vector<unsigned char>& out)
      : m_old(old.bytes.data()), m_p_at(old.bytes.data()), m_p_old_end(old.bytes.data() + old.size), m_out(out) {}
  void number(const char* name, long long value) override {
    if (hidden()) return;
    fixed(name, 'n', value);
  }
  void flag(const char* name, bool value) override {
    if (hidden()) return;
    fixed(name, value ? 't' : 'f', NOTHING);
  }
  void real(const char* name, float value) override {
    if (hidden()) return;
    fixed(name, 'r', value);
  }
  void text(const char* name, std::string_view value) override {
    if (hidden()) return;
    counted(name, 's', value.size(), value.data(), value.size());
  }
  void none(const char* name) override {
    if (hidden()) return;
    fixed(name, '0', NOTHING);
  }
  void reals(const char* name, const float* values, int count) override {
    if (hidden()) return;
    counted(name, 'a', count, values, sizeof(float) * static_cast<std::size_t>(count > 0 ? count : 0));
  }
  // True when the fields differ from the last record (fewer fields count too); `out` then
  // begins with the new record, of `size` bytes.
  bool finish(std::size_t& size) {
    if (m_same && m_p_at != m_p_old_end) differ();
    if (!m_same) size = static_cast<std::size_t>(m_p_next - m_out.data());
    return !m_same;
  }

 private:
  static const std::size_t HEAD = sizeof(const char*) + 1;
  struct Nothing {};
  static constexpr Nothing NOTHING{};

  // The head of a field, compared with the last record at m_p_at: loads compared with the
  // values in registers (a copy of the field on the stack, read back at once, would stall).
  bool sameHead(const char* name, char kind) const {
    const char* old_name = nullptr;
    std::memcpy(static_cast<void*>(&old_name), m_p_at, sizeof old_name);
    return old_name == name && m_p_at[sizeof name] == static_cast<unsigned char>(kind);
  }
  // The short texts and lists of a record compared in words, without a call: whole words, then
  // the last word (overlapping the one before); texts under a word in two overlapping halves.
  template <class Word>
  static Word load(const unsigned char* p) {
    Word word = 0;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  static bool sameBytes(const unsigned char* a, const unsigned char* b, std::size_t size) {
    if (size >= 8) {
      std::uint64_t differ = 0;
      for (std::size_t i = 0; i + 8 < size; i += 8) differ |= load<std::uint64_t>(a + i) ^ load<std::uint64_t>(b + i);
      differ |= load<std::uint64_t>(a + size - 8) ^ load<std::uint64_t>(b + size - 8);
      return differ == 0;
    }
    if (size >= 4) {
      return ((load<std::uint32_t>(a) ^ load<std::uint32_t>(b)) | (load<std::uint32_t>(a + size - 4) ^ load<std::uint32_t>(b + size - 4))) == 0;
    }
    unsigned differ = 0;
    for (std::size_t i = 0; i < size; ++i) differ |= static_cast<unsigned>(a[i] ^ b[i]);
    return differ == 0;
  }
  static void putHead(unsigned char* p, const char* name, char kind) {
    std::memcpy(p, static_cast<const void*>(&name), sizeof name);
    p[sizeof name] = static_cast<unsigned char>(kind);
  }
  // A field whose value has a size fixed by its kind.
  template <class T>
  void fixed(const char* name, char kind, const T& value) {
    constexpr std::size_t VALUE = std::is_same<T, Nothing>::value ? 0 : sizeof(T);
    constexpr std::size_t SIZE = HEAD + VALUE;
    if (m_same) {
      if (static_cast<std::size_t>(m_p_old_end - m_p_at) >= SIZE && sameHead(name, kind)) {
        bool same = true;
        if constexpr (VALUE > 0) {
          // Bits, not values: -0 and 0 are written differently, and NaN equals itself here.
          using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
          static_assert(sizeof(Bits) == sizeof(T), "numbers of 4 or 8 bytes");
          Bits bits = 0;
          std::memcpy(&bits, &value, sizeof bits);
          same = load<Bits>(m_p_at + HEAD) == bits;
        }
        if (same) {
          m_p_at += SIZE;
          return;
        }
      }
      differ();
    }
    unsigned char* p = room(SIZE);
    putHead(p, name, kind);
    if constexpr (VALUE > 0) std::memcpy(p + HEAD, &value, sizeof value);
    m_p_next += SIZE;
  }
  // A field of a count and then `size` bytes of values.
  template <class T>
  void counted(const char* name, char kind, const T& count, const void* data, std::size_t size) {
    constexpr std::size_t SIZE = HEAD + sizeof(T);
    if (m_same) {
      if (static_cast<std::size_t>(m_p_old_end - m_p_at) >= SIZE + size && sameHead(name, kind)) {
        T old_count{};
        std::memcpy(&old_count, m_p_at + HEAD, sizeof old_count);
        if (old_count == count && sameBytes(m_p_at + SIZE, static_cast<const unsigned char*>(data), size)) {
          m_p_at += SIZE + size;
          return;
        }
      }
      differ();
    }
    unsigned char* p = room(SIZE + size);
    putHead(p, name, kind);
    std::memcpy(p + HEAD, &count, sizeof count);
    if (size > 0) std::memcpy(p + SIZE, data, size);
    m_p_next += SIZE + size;
  }
  // From here on the fields are written: first the part of the last record they matched.
  void differ() {
    m_same = false;
    const auto matched = static_cast<std::size_t>(m_p_at - m_old);
    if (m_out.size() < matched + 1024) m_out.resize(matched + 1024);
    if (matched > 0) std::memcpy(m_out.data(), m_old, matched);
    m_p_next = m_out.data() + matched;
    m_p_end = m_out.data() + m_out.size();
  }
  // Room for n more bytes at m_p_next; the buffer grows only for a record larger than any before.
  unsigned char* room(std::size_t n) {
    if (static_cast<std::size_t>(m_p_end - m_p_next) < n) {
      const auto at = static_cast<std::size_t>(m_p_next - m_out.data());
      m_out.resize(2 * (at + n));
      m_p_next = m_out.data() + at;
      m_p_end = m_out.data() + m_out.size();
    }
    return m_p_next;
  }

  const unsigned char* m_old;
  const unsigned char* m_p_at;  // how far the last record has matched
  const unsigned char* m_p_old_end;
  std::vector<unsigned char>& m_out;
  unsigned char* m_p_next = nullptr;
  unsigned char* m_p_end = nullptr;
  bool m_same = true;
};

}  // namespace

bool ChangeFinder::record(const df::Object& object, Record& record, Record& spare) {
  return ChangeFinder::record(object, df::SavedState::listerFor(object), record, spare);
}

bool ChangeFinder::record(const df::Object& object, const df::SavedState::Lister* p_lister, Record& record,
                          Record& spare) {
  RecordSink sink(record, spare.bytes);
  // The engine's fields straight to this sink, with no virtual call; then the class's own.
  object.listFields(sink);
  if (p_lister != nullptr && *p_lister) (*p_lister)(object, sink);
  if (!sink.finish(spare.size)) return false;
  std::swap(record, spare);
  return true;
}

void ChangeFinder::noteAudio(long frame, const std::vector<df::AudioAction>& actions, NoteBuffer& out) {
  if (actions.empty()) {  // most frames: no sounds, no music
    out.put(std::size_t{0});
    out.put(std::size_t{0});
    return;
  }
  // The counts go first: each is put as 0 and filled in once known.
  const std::size_t sounds_at = out.mark();
  std::size_t sounds = 0;
  out.put(sounds);
  for (const df::AudioAction& action : actions) {
    if (action.frame != frame || action.music || action.action != "play") continue;
    out.putText(action.label);
    ++sounds;
  }
  out.putAt(sounds_at, sounds);
  const std::size_t music_at = out.mark();
  std::size_t music = 0;
  out.put(music);
  for (const df::AudioAction& action : actions) {
    if (action.frame != frame || !action.music) continue;
    out.putText(action.label);
    out.putText(action.action);
    ++music;
  }
  out.putAt(music_at, music);
}

void ChangeFinder::note(long frame, std::vector<const df::Object*>& objects,
                        const std::vector<df::AudioAction>& actions, NoteBuffer& out) {
  const auto by_id = [](const df::Object* a, const df::Object* b) { return a->getId() < b->getId(); };
  if (!std::is_sorted(objects.begin(), objects.end(), by_id)) std::sort(objects.begin(), objects.end(), by_id);
  out.put(frame);
  out.put(objects.size());
  // The records are kept by id, as the objects come: those passed over are of objects gone.
  std::size_t next = 0;
  for (const df::Object* p_object : objects) {
    const int id = p_object->getId();
    auto at = m_records.begin() + static_cast<std::ptrdiff_t>(next);
    auto gone = at;
    while (gone != m_records.end() && gone->id < id) ++gone;
    if (gone != at) at = m_records.erase(at, gone);
    // A new object has an empty record, which no object's fields match.
    if (at == m_records.end() || at->id != id) at = m_records.insert(at, Kept{id, {}});
    ++next;
    // The class's list is looked up once for the objects that stay (an id used again by an
    // object of another class, or a class declared since, looks again).
    const std::type_info& type = typeid(*p_object);
    if (at->type != &type || at->p_lister == nullptr) {
      at->type = &type;
      at->p_lister = df::SavedState::listerFor(*p_object);
    }
    out.put(id);
    const bool changed = record(*p_object, at->p_lister, at->record, m_spare);
    out.put(static_cast<unsigned char>(changed ? 1 : 0));
    if (changed) {
      out.putText(std::string_view(reinterpret_cast<const char*>(at->record.bytes.data()), at->record.size));
    }
  }
  m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(next), m_records.end());
  noteAudio(frame, actions, out);
}

void ChangeFinder::noteWorld(long frame, const std::vector<df::AudioAction>& actions, NoteBuffer& out) {
  // Already in the order of their ids, so the sort in note() has nothing to move.
  const std::vector<df::Object*>& all = df::SavedState::objectsInOrder();
  m_objects.assign(all.begin(), all.end());
  note(frame, m_objects, actions, out);
}

}  // namespace sim
