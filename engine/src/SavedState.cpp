// Saving and loading the world for rollback: objects are copied with their classes' copy
// constructors, so nothing a constructor does (log lines, music, new objects) happens again.
// The managers' own state is copied as their savedFields lists it, and the checksum reads the
// same lists, so a field cannot be saved and left out of the checksum, or the other way round.
#include "df/SavedState.h"

#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "df/Digest.h"
#include "df/Event.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/LogManager.h"
#include "df/Object.h"
#include "df/Random.h"
#include "df/ResourceManager.h"
#include "df/WorldManager.h"

namespace df {

namespace {

struct Declared {
  const std::type_info* type;
  SavedState::Copier copier;
  SavedState::Lister lister;
};

// A deque: its entries stay where they are as classes are declared, so listerFor can hand out
// where a class's list is kept (a later declaration replaces the list there).
std::deque<Declared>& declarations() {
  static std::deque<Declared> table;
  return table;
}

// Looked up for every object of every frame the trace or the checksum reads: by the address of
// the class's type_info first, which is all a program linked in one piece needs.
const Declared* declaredFor(const Object& object) {
  const std::type_info& type = typeid(object);
  const std::deque<Declared>& table = declarations();
  for (const Declared& d : table) {
    if (d.type == &type) return &d;
  }
  for (const Declared& d : table) {
    if (*d.type == type) return &d;
  }
  return nullptr;
}

Manager& managerNumber(int number) {
  if (number == 0) return GameManager::getInstance();
  if (number == 1) return InputManager::getInstance();
  return WorldManager::getInstance();
}

// Every field of the engine's managers that a frame depends on, handed to f as (name, field).
template <class F>
void engineFields(F&& f) {
  GameManager::getInstance().savedFields(f);
  Object::savedFields(f);
  InputManager::getInstance().savedFields(f);
  ResourceManager::getInstance().savedFields(f);
}

// The engine's fields as bytes: each field is a plain value, copied as it is in memory.
struct FieldBytes {
  std::vector<unsigned char>& bytes;
  template <class T>
  void operator()(const char*, const T& field) {
    static_assert(std::is_trivially_copyable<T>::value, "a saved engine field is a plain value");
    const auto* p_first = reinterpret_cast<const unsigned char*>(&field);
    bytes.insert(bytes.end(), p_first, p_first + sizeof field);
  }
  void operator()(const char* name, const std::atomic<long>& field) { (*this)(name, field.load()); }
};

struct FieldSize {
  std::size_t size = 0;
  template <class T>
  void operator()(const char*, const T& field) {
    size += sizeof field;
  }
  void operator()(const char*, const std::atomic<long>&) { size += sizeof(long); }
};

struct FieldsFromBytes {
  const unsigned char* p_next;
  template <class T>
  void operator()(const char*, T& field) {
    std::memcpy(&field, p_next, sizeof field);
    p_next += sizeof field;
  }
  void operator()(const char* name, std::atomic<long>& field) {
    long value = 0;
    (*this)(name, value);
    field.store(value);
  }
};

// The same fields into a checksum, in a form that does not depend on the platform's sizes.
struct FieldDigest {
  Digest& digest;
  void operator()(const char*, const std::atomic<long>& field) { digest.add(static_cast<std::int64_t>(field.load())); }
  void operator()(const char*, bool field) { digest.add(static_cast<std::int64_t>(field)); }
  void operator()(const char*, int field) { digest.add(static_cast<std::int64_t>(field)); }
  void operator()(const char*, MusicStatus field) { digest.add(static_cast<std::int64_t>(field)); }
  void operator()(const char*, const Random& field) { field.addTo(digest); }
  template <std::size_t N>
  void operator()(const char*, const std::array<bool, N>& keys) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < N; ++k) {
      word |= static_cast<std::uint64_t>(keys[k]) << (k % 64);
      if (k % 64 == 63 || k + 1 == N) {
        digest.add(static_cast<std::int64_t>(word));
        word = 0;
      }
    }
  }
};

// An object's fields into a checksum; the names are the same on both sides and left out.
class DigestSink : public FieldSink {
 public:
  explicit DigestSink(Digest& digest) : m_digest(digest) {}
  void number(const char*, long long value) override { m_digest.add(static_cast<std::int64_t>(value)); }
  void flag(const char*, bool value) override { m_digest.add(static_cast<std::int64_t>(value)); }
  void real(const char*, float value) override { m_digest.add(value); }
  void text(const char*, std::string_view value) override {
    m_digest.add(static_cast<std::int64_t>(value.size()));
    m_digest.addBytes(value.data(), value.size());
  }
  void none(const char*) override { m_digest.add(static_cast<std::int64_t>(NONE)); }
  void reals(const char*, const float* values, int count) override {
    for (int i = 0; i < count; ++i) m_digest.add(values[i]);
  }

 private:
  static const std::int64_t NONE = -0x6e6f6e65;  // no value: unlike any text's length
  Digest& m_digest;
};

}  // namespace

struct SavedState::Contents {
  struct InterestIds {
    int manager;  // 0 game, 1 input, 2 world
    std::string event_type;
    std::vector<int> ids;
  };
  std::vector<std::unique_ptr<Object>> objects;  // copies, in id order, never in the world
  std::vector<int> marked;                       // ids queued for deletion, in queue order
  std::vector<InterestIds> interests;
  std::vector<unsigned char> engine;  // engineFields, as FieldBytes writes them
};

void SavedState::declare(const std::type_info& type, Copier copier, Lister lister) {
  std::deque<Declared>& table = declarations();
  for (Declared& d : table) {
    if (*d.type == type) {
      d.copier = std::move(copier);
      d.lister = std::move(lister);
      return;
    }
  }
  table.push_back(Declared{&type, std::move(copier), std::move(lister)});
}

bool SavedState::isDeclared(const Object& object) { return declaredFor(object) != nullptr; }

SavedState::SavedState() = default;
SavedState::~SavedState() = default;
SavedState::SavedState(SavedState&& other) noexcept = default;
SavedState& SavedState::operator=(SavedState&& other) noexcept = default;

bool SavedState::empty() const { return !m_contents; }

long SavedState::stepCount() const {
  if (!m_contents) return 0;
  // Walks the saved bytes as the list lays them out, to the step count.
  long step_count = 0;
  const unsigned char* p_next = m_contents->engine.data();
  engineFields([&](const char* name, const auto& field) {
    const std::size_t size = std::is_same<std::decay_t<decltype(field)>, std::atomic<long>>::value ? sizeof(long)
                                                                                                 : sizeof field;
    if (std::strcmp(name, "step_count") == 0) std::memcpy(&step_count, p_next, sizeof step_count);
    p_next += size;
  });
  return step_count;
}

int SavedState::save() {
  WorldManager& world = WorldManager::getInstance();
  const std::vector<Object*>& live = world.objectsInOrder();
  // The storage of the last save is kept for the next: a rollback session saves every frame.
  if (!m_contents) m_contents = std::make_unique<Contents>();
  Contents* contents = m_contents.get();
  contents->objects.clear();
  contents->marked.clear();
  contents->interests.clear();
  contents->engine.clear();
  contents->objects.reserve(live.size());
  for (Object* p_o : live) {
    const Declared* p_declared = declaredFor(*p_o);
    if (p_declared == nullptr) {
      LogManager::getInstance().writeLog("SavedState::save(): Error! Object %d of type '%s' cannot be saved",
                                         p_o->getId(), p_o->getType().c_str());
      m_contents.reset();
      return -1;
    }
    std::unique_ptr<Object> p_copy(p_declared->copier(*p_o));
    p_copy->m_in_world = false;
    p_copy->m_marked = false;
    contents->objects.push_back(std::move(p_copy));
  }
  for (const Object* p_o : world.markedInOrder()) contents->marked.push_back(p_o->getId());
  for (int number = 0; number < 3; ++number) {
    for (const Manager::Interest& interest : managerNumber(number).m_interests) {
      Contents::InterestIds saved{number, interest.event_type, {}};
      saved.ids.reserve(interest.objects.size());
      for (const Object* p_o : interest.objects) saved.ids.push_back(p_o->getId());
      contents->interests.push_back(std::move(saved));
    }
  }
  engineFields(FieldBytes{contents->engine});
  return 0;
}

int SavedState::load() const {
  LogManager& log = LogManager::getInstance();
  if (!m_contents) {
    log.writeLog("SavedState::load(): Error! Nothing was saved");
    return -1;
  }
  FieldSize size;
  engineFields(size);
  if (size.size != m_contents->engine.size()) {
    // A music loaded or unloaded since the save: its statuses no longer fit the list.
    log.writeLog("SavedState::load(): Error! The engine's state takes %zu bytes now, %zu when saved", size.size,
                 m_contents->engine.size());
    return -1;
  }
  // The interest tables are rebuilt below, so the leaving objects find nothing to withdraw.
  for (int number = 0; number < 3; ++number) managerNumber(number).m_interests.clear();

  std::map<int, Object*> by_id;
  std::vector<Object*> objects;
  objects.reserve(m_contents->objects.size());
  for (const std::unique_ptr<Object>& p_saved : m_contents->objects) {
    Object* p_o = declaredFor(*p_saved)->copier(*p_saved);
    objects.push_back(p_o);
    by_id[p_o->getId()] = p_o;
  }
  std::vector<Object*> marked;
  for (int id : m_contents->marked) marked.push_back(by_id.at(id));
  WorldManager::getInstance().replaceAll(objects, marked);

  for (const Contents::InterestIds& saved : m_contents->interests) {
    Manager::Interest interest{saved.event_type, &Event::canonicalType(saved.event_type), {}};
    interest.objects.reserve(saved.ids.size());
    for (int id : saved.ids) {
      auto found = by_id.find(id);
      if (found != by_id.end()) interest.objects.push_back(found->second);
    }
    managerNumber(saved.manager).m_interests.push_back(std::move(interest));
  }
  engineFields(FieldsFromBytes{m_contents->engine.data()});
  return 0;
}

void SavedState::fields(const Object& object, FieldSink& sink) {
  object.fields(sink);
  ownFields(object, sink);
}

const SavedState::Lister* SavedState::listerFor(const Object& object) {
  const Declared* p_declared = declaredFor(object);
  return p_declared != nullptr ? &p_declared->lister : nullptr;
}

void SavedState::ownFields(const Object& object, FieldSink& sink) {
  const Declared* p_declared = declaredFor(object);
  if (p_declared != nullptr && p_declared->lister) p_declared->lister(object, sink);
}

const std::vector<Object*>& SavedState::objectsInOrder() { return WorldManager::getInstance().objectsInOrder(); }

std::uint64_t SavedState::checksumOfWorld() {
  Digest d;
  engineFields(FieldDigest{d});
  DigestSink sink(d);
  WorldManager& world = WorldManager::getInstance();
  for (const Object* p_o : world.objectsInOrder()) fields(*p_o, sink);
  // Which objects go first matters as much as what they hold: the deletion queue and each
  // manager's deliveries run in these orders.
  for (const Object* p_o : world.markedInOrder()) d.add(static_cast<std::int64_t>(p_o->getId()));
  for (int number = 0; number < 3; ++number) {
    for (const Manager::Interest& interest : managerNumber(number).m_interests) {
      d.add(interest.event_type);
      d.add(static_cast<std::int64_t>(interest.objects.size()));
      for (const Object* p_o : interest.objects) d.add(static_cast<std::int64_t>(p_o->getId()));
    }
  }
  return d.value();
}

}  // namespace df
