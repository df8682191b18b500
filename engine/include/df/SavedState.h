// A copy of everything a frame depends on: every object (engine and game fields), ids and the
// next id, the step count, the keys down, the random generator and the music; load puts it back.
#ifndef DF_SAVED_STATE_H
#define DF_SAVED_STATE_H

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "df/Digest.h"
#include "df/Keyboard.h"
#include "df/Music.h"
#include "df/Random.h"

namespace df {

class Object;

class SavedState {
 public:
  // How a class of object is copied (with its copy constructor) and folded into a checksum.
  using Copier = std::function<Object*(const Object&)>;
  using Hasher = std::function<void(const Object&, Digest&)>;
  // Every class of object in the world must be declared before a save; a later declaration
  // of the same class replaces the earlier one.
  static void declare(std::type_index type, Copier copier, Hasher hasher);
  template <class T>
  static void declare(void (*fields)(const T&, Digest&) = nullptr) {
    Hasher hasher;
    if (fields) hasher = [fields](const Object& o, Digest& d) { fields(static_cast<const T&>(o), d); };
    declare(typeid(T), [](const Object& o) -> Object* { return new T(static_cast<const T&>(o)); }, hasher);
  }

  SavedState() = default;
  ~SavedState();
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;
  SavedState(SavedState&& other) noexcept;
  SavedState& operator=(SavedState&& other) noexcept;

  // Copies the world as it is now; 0, or -1 (with a log line) when an object's class was
  // never declared, leaving this state empty.
  int save();
  // Puts the world back as saved: the objects there now are deleted without any of their
  // destructors' effects on the world, and copies of the saved ones take their places and ids.
  // The saved copies stay, so one state may be loaded many times. -1 when nothing was saved.
  int load() const;
  bool empty() const;
  long stepCount() const;

  // A checksum of the world as it is now: the same for two worlds that play on identically.
  static std::uint64_t checksumOfWorld();

 private:
  struct InterestIds {
    int manager;  // 0 game, 1 input, 2 world
    std::string event_type;
    std::vector<int> ids;
  };
  void clear();

  bool m_saved = false;
  std::vector<Object*> m_objects;  // copies, in id order, never in the world
  std::vector<int> m_marked;       // ids queued for deletion, in queue order
  std::vector<InterestIds> m_interests;
  int m_next_id = 0;
  long m_step_count = 0;
  bool m_game_over = false;
  Random m_random;
  std::array<bool, Keyboard::KEY_COUNT> m_keys_down{};
  std::array<bool, Keyboard::KEY_COUNT> m_keys_told{};   // what objects were told is down
  std::array<bool, Keyboard::KEY_COUNT> m_keys_taken{};  // presses the key filter took
  bool m_paused = false;
  std::vector<std::pair<std::string, MusicStatus>> m_music;
};

}  // namespace df

#endif
