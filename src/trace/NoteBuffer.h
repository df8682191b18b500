// What the trace's two halves pass between them: which of each frame's objects changed, with
// their new records, and the frame's sounds and music, as plain bytes in a buffer that keeps its
// storage (both halves run in one process, so values are copied as they are in memory).
#ifndef POUNCE_SIM_NOTE_BUFFER_H
#define POUNCE_SIM_NOTE_BUFFER_H

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sim {

// A frame's note is: the frame number (long); the number of objects (std::size_t); for each object
// in the order of their ids its id (int), then 0 (unsigned char) when its traced fields are as in
// its last note, or 1 and its new record (ChangeFinder says how one is laid out) as a text; then
// the labels of the sounds played (a count, then each as a text) and the music's [label, action]
// pairs (the same). A text is its size (std::size_t) and its bytes.
class NoteBuffer {
 public:
  const unsigned char* data() const { return m_bytes.data(); }
  std::size_t size() const { return m_used; }
  bool empty() const { return m_used == 0; }
  // Empty again, keeping the storage.
  void clear() { m_used = 0; }

  // Room for n more bytes at the end, which the caller fills and then counts with `used`.
  unsigned char* room(std::size_t n) {
    if (m_bytes.size() - m_used < n) m_bytes.resize(2 * (m_used + n) + 4096);
    return m_bytes.data() + m_used;
  }
  void used(std::size_t n) { m_used += n; }
  // Where the buffer is at, for a count filled in later with `putAt`.
  std::size_t mark() const { return m_used; }

  template <class T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");
    std::memcpy(room(sizeof value), &value, sizeof value);
    m_used += sizeof value;
  }
  template <class T>
  void putAt(std::size_t at, const T& value) {
    std::memcpy(m_bytes.data() + at, &value, sizeof value);
  }
  void putText(std::string_view text) {
    put(text.size());
    if (!text.empty()) std::memcpy(room(text.size()), text.data(), text.size());
    m_used += text.size();
  }

  // Reading back, in the order put.
  template <class T>
  static T get(const unsigned char*& p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
  }
  static std::string_view getText(const unsigned char*& p) {
    const auto size = get<std::size_t>(p);
    const std::string_view text(reinterpret_cast<const char*>(p), size);
    p += size;
    return text;
  }

 private:
  std::vector<unsigned char> m_bytes;
  std::size_t m_used = 0;
};

}  // namespace sim

#endif
