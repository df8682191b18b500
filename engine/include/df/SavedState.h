// A copy of everything a frame depends on: every object (engine and game fields), ids and the
// next id, the step count, the keys down, the random generator and the music; load puts it back.
#ifndef DF_SAVED_STATE_H
#define DF_SAVED_STATE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "df/FieldSink.h"

namespace df {

class Object;

class SavedState {
 public:
  // How a class of object is copied (with its copy constructor) and how it lists its own
  // fields, after the engine's: the one list a frame's checksum and the trace both read.
  using Copier = std::function<Object*(const Object&)>;
  using Lister = std::function<void(const Object&, FieldSink&)>;
  // Every class of object in the world must be declared before a save; a later declaration
  // of the same class replaces the earlier one. A class without fields of its own lists none.
  static void declare(const std::type_info& type, Copier copier, Lister lister);
  template <class T>
  static void declare(void (*fields)(const T&, FieldSink&) = nullptr) {
    Lister lister;
    if (fields) lister = [fields](const Object& o, FieldSink& sink) { fields(static_cast<const T&>(o), sink); };
    declare(typeid(T), [](const Object& o) -> Object* { return new T(static_cast<const T&>(o)); }, lister);
  }
  template <class T>
  static void declare(void (T::*fields)(FieldSink&) const) {
    declare(typeid(T), [](const Object& o) -> Object* { return new T(static_cast<const T&>(o)); },
            [fields](const Object& o, FieldSink& sink) { (static_cast<const T&>(o).*fields)(sink); });
  }
  // True when objects of exactly this class can be saved.
  static bool isDeclared(const Object& object);

  SavedState();
  ~SavedState();
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;
  // The state moves with everything it holds; the one moved from is empty.
  SavedState(SavedState&& other) noexcept;
  SavedState& operator=(SavedState&& other) noexcept;

  // Copies the world as it is now; 0, or -1 (with a log line) when an object's class was
  // never declared, leaving this state empty.
  int save();
  // Puts the world back as saved: the objects there now are deleted without any of their
  // destructors' effects on the world, and copies of the saved ones take their places and ids.
  // The saved copies stay, so one state may be loaded many times. -1 (with a log line) when
  // nothing was saved or the engine's resources no longer match the save; then the world is
  // left as it was.
  int load() const;
  bool empty() const;
  long stepCount() const;

  // Every field of one object: the engine's (Object::fields), then those its class declared.
  static void fields(const Object& object, FieldSink& sink);
  // Only those its class declared (fields() without the engine's).
  static void ownFields(const Object& object, FieldSink& sink);
  // Where the list of the object's class is kept, for code that reads the same objects every
  // frame and would rather not look the class up each time: it stays there for good, and a
  // later declaration of the class replaces the list in that place. Null when the class was
  // never declared; an empty list when it lists no fields of its own.
  static const Lister* listerFor(const Object& object);
  // The world's objects, active and inactive, in the order of their ids: the order in which
  // the checksum reads their fields.
  static const std::vector<Object*>& objectsInOrder();
  // A checksum of the world as it is now: the same for two worlds that play on identically,
  // and different when any field of the state differs.
  static std::uint64_t checksumOfWorld();

 private:
  struct Contents;
  std::unique_ptr<Contents> m_contents;  // null: nothing saved
};

}  // namespace df

#endif
