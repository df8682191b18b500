// Saving and loading the world for rollback: objects are copied with their classes' copy
// constructors, so nothing a constructor does (log lines, music, new objects) happens again.
#include "df/SavedState.h"

#include <algorithm>
#include <map>

#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/LogManager.h"
#include "df/Object.h"
#include "df/ResourceManager.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"

namespace df {

namespace {
struct Declared {
  SavedState::Copier copier;
  SavedState::Hasher hasher;
};

std::map<std::type_index, Declared>& declarations() {
  static std::map<std::type_index, Declared> table;
  return table;
}

Manager& managerNumber(int number) {
  if (number == 0) return GameManager::getInstance();
  if (number == 1) return InputManager::getInstance();
  return WorldManager::getInstance();
}
}  // namespace

void SavedState::declare(std::type_index type, Copier copier, Hasher hasher) {
  declarations()[type] = Declared{std::move(copier), std::move(hasher)};
}

SavedState::~SavedState() { clear(); }

SavedState::SavedState(SavedState&& other) noexcept { *this = std::move(other); }

SavedState& SavedState::operator=(SavedState&& other) noexcept {
  if (this == &other) return *this;
  clear();
  m_saved = other.m_saved;
  m_objects = std::move(other.m_objects);
  m_marked = std::move(other.m_marked);
  m_interests = std::move(other.m_interests);
  m_next_id = other.m_next_id;
  m_step_count = other.m_step_count;
  m_game_over = other.m_game_over;
  m_random = other.m_random;
  m_keys_down = other.m_keys_down;
  m_keys_told = other.m_keys_told;
  m_keys_taken = other.m_keys_taken;
  m_paused = other.m_paused;
  m_music = std::move(other.m_music);
  other.m_objects.clear();
  other.m_saved = false;
  return *this;
}

void SavedState::clear() {
  // The copies were never in the world: their destructors leave nothing behind.
  for (Object* p_o : m_objects) delete p_o;
  m_objects.clear();
  m_marked.clear();
  m_interests.clear();
  m_music.clear();
  m_saved = false;
}

bool SavedState::empty() const { return !m_saved; }
long SavedState::stepCount() const { return m_step_count; }

int SavedState::save() {
  clear();
  WorldManager& world = WorldManager::getInstance();
  const auto& table = declarations();
  const std::vector<Object*>& live = world.objectsInOrder();
  m_objects.reserve(live.size());
  for (Object* p_o : live) {
    auto found = table.find(std::type_index(typeid(*p_o)));
    if (found == table.end()) {
      LogManager::getInstance().writeLog("SavedState::save(): Error! Object %d of type '%s' cannot be saved",
                                         p_o->getId(), p_o->getType().c_str());
      clear();
      return -1;
    }
    Object* p_copy = found->second.copier(*p_o);
    p_copy->m_in_world = false;
    p_copy->m_marked = false;
    m_objects.push_back(p_copy);
  }
  for (const Object* p_o : world.markedInOrder()) m_marked.push_back(p_o->getId());
  for (int number = 0; number < 3; ++number) {
    for (const Manager::Interest& interest : managerNumber(number).m_interests) {
      InterestIds saved{number, interest.event_type, {}};
      saved.ids.reserve(interest.objects.size());
      for (const Object* p_o : interest.objects) saved.ids.push_back(p_o->getId());
      m_interests.push_back(std::move(saved));
    }
  }
  GameManager& game = GameManager::getInstance();
  m_next_id = Object::nextId();
  m_step_count = game.m_step_count;
  m_game_over = game.m_game_over;
  m_random = game.m_random;
  m_keys_down = InputManager::getInstance().m_down;
  m_keys_told = InputManager::getInstance().m_told;
  m_keys_taken = InputManager::getInstance().m_taken;
  m_paused = game.m_paused;
  for (const auto& p_music : ResourceManager::getInstance().m_musics.items) {
    m_music.emplace_back(p_music->getLabel(), p_music->m_status);
  }
  m_saved = true;
  return 0;
}

int SavedState::load() const {
  if (!m_saved) return -1;
  // The interest tables are rebuilt below, so the leaving objects find nothing to withdraw.
  for (int number = 0; number < 3; ++number) managerNumber(number).m_interests.clear();

  const auto& table = declarations();
  std::map<int, Object*> by_id;
  std::vector<Object*> objects;
  objects.reserve(m_objects.size());
  for (const Object* p_saved : m_objects) {
    Object* p_o = table.at(std::type_index(typeid(*p_saved))).copier(*p_saved);
    objects.push_back(p_o);
    by_id[p_o->getId()] = p_o;
  }
  std::vector<Object*> marked;
  for (int id : m_marked) marked.push_back(by_id.at(id));
  WorldManager::getInstance().replaceAll(objects, marked);

  for (const InterestIds& saved : m_interests) {
    Manager::Interest interest{saved.event_type, {}};
    interest.objects.reserve(saved.ids.size());
    for (int id : saved.ids) {
      auto found = by_id.find(id);
      if (found != by_id.end()) interest.objects.push_back(found->second);
    }
    managerNumber(saved.manager).m_interests.push_back(std::move(interest));
  }

  GameManager& game = GameManager::getInstance();
  Object::setNextId(m_next_id);
  game.m_step_count = m_step_count;
  game.m_game_over = m_game_over;
  game.m_random = m_random;
  InputManager::getInstance().m_down = m_keys_down;
  InputManager::getInstance().m_told = m_keys_told;
  InputManager::getInstance().m_taken = m_keys_taken;
  game.m_paused = m_paused;
  ResourceManager& resources = ResourceManager::getInstance();
  for (const auto& music : m_music) {
    for (const auto& p_music : resources.m_musics.items) {
      if (p_music->getLabel() == music.first) p_music->m_status = music.second;
    }
  }
  return 0;
}

std::uint64_t SavedState::checksumOfWorld() {
  Digest d;
  GameManager& game = GameManager::getInstance();
  d.add(static_cast<std::int64_t>(game.m_step_count));
  d.add(static_cast<std::int64_t>(game.m_game_over));
  Random random = game.m_random;
  d.add(static_cast<std::int64_t>(random.next()));
  d.add(static_cast<std::int64_t>(Object::nextId()));
  d.add(static_cast<std::int64_t>(game.m_paused));
  const InputManager& input = InputManager::getInstance();
  for (std::size_t k = 0; k < input.m_down.size(); ++k) {
    d.add(static_cast<std::int64_t>(input.m_down[k] | input.m_told[k] << 1 | input.m_taken[k] << 2));
  }
  for (const auto& p_music : ResourceManager::getInstance().m_musics.items) {
    d.add(static_cast<std::int64_t>(p_music->m_status));
  }
  const auto& table = declarations();
  for (const Object* p_o : WorldManager::getInstance().objectsInOrder()) {
    d.add(static_cast<std::int64_t>(p_o->getId()));
    d.add(p_o->getType());
    d.add(p_o->m_position.getX());
    d.add(p_o->m_position.getY());
    d.add(p_o->m_velocity.getX());
    d.add(p_o->m_velocity.getY());
    d.add(static_cast<std::int64_t>(p_o->m_solidness));
    d.add(static_cast<std::int64_t>(p_o->m_altitude));
    d.add(static_cast<std::int64_t>(p_o->m_active));
    d.add(p_o->m_p_sprite ? p_o->m_p_sprite->getLabel() : std::string());
    d.add(static_cast<std::int64_t>(p_o->m_sprite_index));
    d.add(static_cast<std::int64_t>(p_o->m_sprite_slowdown));
    d.add(static_cast<std::int64_t>(p_o->m_sprite_slowdown_count));
    d.add(p_o->m_box.getCorner().getX());
    d.add(p_o->m_box.getCorner().getY());
    d.add(p_o->m_box.getHorizontal());
    d.add(p_o->m_box.getVertical());
    auto found = table.find(std::type_index(typeid(*p_o)));
    if (found != table.end() && found->second.hasher) found->second.hasher(*p_o, d);
  }
  return d.value();
}

}  // namespace df
