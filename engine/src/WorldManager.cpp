// The world: objects in creation order (sorted by id), movement with collisions and "df::out",
// the deletion queue, drawing by altitude, and the boundary and view boxes.
#include "df/WorldManager.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "SpatialGrid.h"
#include "df/Config.h"
#include "df/DisplayManager.h"
#include "df/EventCollision.h"
#include "df/EventOut.h"
#include "df/LogManager.h"
#include "df/Object.h"

namespace df {

namespace {
// Deletions at shut-down before giving up on destructors that keep creating objects.
const long SHUT_DOWN_DELETE_CAP = 1000000;

bool byId(const Object* a, int id) { return a->getId() < id; }
}  // namespace

struct WorldManager::State {
  std::vector<Object*> objects;  // in the world, sorted by id
  std::vector<Object*> limbo;    // created during shut-down: deleted too, never in the world
  std::deque<Object*> marked;    // deletion queue, in marking order
  SpatialGrid grid;
  // The objects a move touches, one buffer per level of moves nested in collision handlers;
  // a deque, so growing it for a nested move leaves the outer level's buffers in place.
  std::deque<std::vector<Object*>> hits;
  size_t move_depth = 0;
  // The objects one update moves and one draw draws, kept so a frame allocates neither list.
  std::vector<Object*> movers;
  std::vector<Object*> drawn;
  bool shutting_down = false;
  Box boundary;
  Box view;

  std::vector<Object*>::iterator find(const Object* p_o) {
    auto it = std::lower_bound(objects.begin(), objects.end(), p_o->getId(), byId);
    if (it != objects.end() && *it == p_o) return it;
    return objects.end();
  }
};

WorldManager::WorldManager() : m_state(new State) {
  setType("WorldManager");
  Config defaults;
  m_state->boundary = Box(Vector(0, 0), static_cast<float>(defaults.window_horizontal_chars),
                          static_cast<float>(defaults.window_vertical_chars));
  m_state->view = m_state->boundary;
  m_state->grid.setArea(m_state->boundary);
}

WorldManager::~WorldManager() = default;

WorldManager& WorldManager::getInstance() {
  static WorldManager instance;
  return instance;
}

int WorldManager::startUp() {
  m_state->marked.clear();
  m_state->shutting_down = false;
  return Manager::startUp();
}

void WorldManager::shutDown() {
  State& s = *m_state;
  s.shutting_down = true;
  long deleted = 0;
  // Each delete removes the object from its list (the destructor calls removeObject).
  while ((!s.objects.empty() || !s.limbo.empty()) && deleted < SHUT_DOWN_DELETE_CAP) {
    Object* p_o = !s.objects.empty() ? s.objects.front() : s.limbo.front();
    delete p_o;
    ++deleted;
  }
  if (!s.objects.empty() || !s.limbo.empty()) {
    LogManager::getInstance().writeLog(
        "WorldManager::shutDown(): Warning! Destructors kept creating objects; %d left undeleted after %ld deletions",
        static_cast<int>(s.objects.size() + s.limbo.size()), deleted);
    for (Object* p_o : s.objects) p_o->m_in_world = false;
    for (Object* p_o : s.limbo) p_o->m_in_world = false;
    s.objects.clear();
    s.limbo.clear();
  }
  s.marked.clear();
  s.grid.clear();
  s.shutting_down = false;
  Manager::shutDown();
}

const std::vector<Object*>& WorldManager::objectsInOrder() const { return m_state->objects; }

std::vector<Object*> WorldManager::markedInOrder() const {
  return std::vector<Object*>(m_state->marked.begin(), m_state->marked.end());
}

void WorldManager::replaceAll(const std::vector<Object*>& objects, const std::vector<Object*>& marked) {
  State& s = *m_state;
  std::vector<Object*> leaving;
  leaving.swap(s.objects);
  s.marked.clear();
  s.grid.clear();
  for (Object* p_o : leaving) {
    p_o->m_in_world = false;
    p_o->m_marked = false;
  }
  // What their destructors make goes to limbo and is deleted with them.
  const bool was_shutting_down = s.shutting_down;
  s.shutting_down = true;
  for (Object* p_o : leaving) delete p_o;
  while (!s.limbo.empty()) delete s.limbo.front();
  s.shutting_down = was_shutting_down;

  s.objects = objects;
  for (Object* p_o : s.objects) {
    p_o->m_in_world = true;
    p_o->m_marked = false;
    objectMoved(p_o);
  }
  for (Object* p_o : marked) {
    p_o->m_marked = true;
    s.marked.push_back(p_o);
  }
}

int WorldManager::insertObject(Object* p_o) {
  if (p_o == nullptr) return -1;
  State& s = *m_state;
  if (s.shutting_down) {
    p_o->m_in_world = false;
    s.limbo.push_back(p_o);
    return -1;
  }
  // Ids only grow, so a new object goes at the end; lower_bound keeps this right regardless.
  auto it = std::lower_bound(s.objects.begin(), s.objects.end(), p_o->getId(), byId);
  if (it != s.objects.end() && *it == p_o) return 0;
  s.objects.insert(it, p_o);
  p_o->m_in_world = true;
  objectMoved(p_o);
  return 0;
}

int WorldManager::removeObject(Object* p_o) {
  if (p_o == nullptr) return -1;
  State& s = *m_state;
  auto queued = std::find(s.marked.begin(), s.marked.end(), p_o);
  if (queued != s.marked.end()) s.marked.erase(queued);
  p_o->m_marked = false;
  s.grid.remove(p_o);
  auto it = s.find(p_o);
  if (it != s.objects.end()) {
    s.objects.erase(it);
    return 0;
  }
  auto in_limbo = std::find(s.limbo.begin(), s.limbo.end(), p_o);
  if (in_limbo != s.limbo.end()) {
    s.limbo.erase(in_limbo);
    return 0;
  }
  return -1;
}

ObjectList WorldManager::getAllObjects(bool inactive) const {
  ObjectList list;
  for (Object* p_o : m_state->objects) {
    if (p_o->isActive()) list.insert(p_o);
  }
  if (inactive) {
    for (Object* p_o : m_state->objects) {
      if (!p_o->isActive()) list.insert(p_o);
    }
  }
  return list;
}

ObjectList WorldManager::objectsOfType(const std::string& type) const {
  ObjectList list;
  for (Object* p_o : m_state->objects) {
    if (p_o->getType() == type) list.insert(p_o);
  }
  return list;
}

int WorldManager::restartIds() {
  if (getAllObjects(true).getCount() != 0) return -1;
  Object::s_next_id = 0;
  return 0;
}

Object* WorldManager::objectWithId(int id) const {
  auto it = std::lower_bound(m_state->objects.begin(), m_state->objects.end(), id, byId);
  if (it != m_state->objects.end() && (*it)->getId() == id) return *it;
  return nullptr;
}

void WorldManager::update() {
  State& s = *m_state;
  std::vector<Object*>& movers = s.movers;
  movers.clear();
  for (Object* p_o : s.objects) {
    if (p_o->isActive()) movers.push_back(p_o);
  }
  for (Object* p_o : movers) {
    // Nothing is deleted during this pass, so every pointer is still live.
    if (!p_o->isActive()) continue;
    if (p_o->getVelocity() == Vector(0.0f, 0.0f)) continue;
    moveObject(p_o, p_o->predictPosition());
  }
  // Destructors may mark more objects; they join the queue and go in this same pass.
  while (!s.marked.empty()) {
    Object* p_o = s.marked.front();
    s.marked.pop_front();
    p_o->m_marked = false;
    delete p_o;
  }
}

int WorldManager::markForDelete(Object* p_o) {
  if (p_o == nullptr) return -1;
  State& s = *m_state;
  // Compare pointers only: a caller may hold a pointer to an object that is already gone.
  if (std::find(s.objects.begin(), s.objects.end(), p_o) == s.objects.end()) {
    // Objects made during shut-down are deleted by it anyway.
    if (std::find(s.limbo.begin(), s.limbo.end(), p_o) != s.limbo.end()) return 0;
    LogManager::getInstance().writeLog("WorldManager::markForDelete(): Warning! Object %p is not in the world",
                                       static_cast<const void*>(p_o));
    return -1;
  }
  if (p_o->m_marked) return 0;
  p_o->m_marked = true;
  s.marked.push_back(p_o);
  return 0;
}

bool WorldManager::isMarked(const Object* p_o) const {
  // Searched by pointer, never read through it: the caller may hold a pointer to a deleted object.
  const std::deque<Object*>& marked = m_state->marked;
  return p_o != nullptr && std::find(marked.begin(), marked.end(), p_o) != marked.end();
}

void WorldManager::draw(bool animate) {
  if (!DisplayManager::getInstance().isDrawing()) {
    // Nothing reaches the grid: only the animations move on, with no call into the objects
    // (so none is made or deleted meanwhile) and no order to keep.
    if (!animate) return;
    for (Object* p_o : m_state->objects) {
      if (p_o->isActive()) p_o->animate();
    }
    return;
  }
  std::vector<Object*>& snapshot = m_state->drawn;
  snapshot.assign(m_state->objects.begin(), m_state->objects.end());
  for (int altitude = 0; altitude <= MAX_ALTITUDE; ++altitude) {
    for (Object* p_o : snapshot) {
      if (p_o->getAltitude() != altitude || !p_o->isActive()) continue;
      if (animate) {
        p_o->draw();
        continue;
      }
      // Objects advance their own animation as they draw; put it back afterwards.
      const int index = p_o->getSpriteIndex();
      const int count = p_o->getSpriteSlowdownCount();
      p_o->draw();
      p_o->setSpriteIndex(index);
      p_o->setSpriteSlowdownCount(count);
    }
  }
}

ObjectList WorldManager::getCollisions(const Object* p_o, Vector where) const {
  ObjectList list;
  if (p_o == nullptr) return list;
  std::vector<Object*> hits;
  // The grid holds exactly the active solid objects of the world.
  m_state->grid.touching(p_o->getWorldBox(where), p_o, hits);
  for (Object* p_other : hits) list.insert(p_other);
  return list;
}

int WorldManager::moveObject(Object* p_o, Vector where) {
  if (p_o == nullptr) return -1;
  State& s = *m_state;
  if (p_o->isSolid()) {
    // Handlers may move objects too: each nesting level gets buffers of its own.
    if (s.hits.size() <= s.move_depth) s.hits.resize(s.move_depth + 1);
    std::vector<Object*>& hits = s.hits[s.move_depth];
    s.grid.touching(p_o->getWorldBox(where), p_o, hits);
    ++s.move_depth;
    bool blocked = false;
    // One event serves every hit: handlers only read it during their call.
    EventCollision collision(p_o, nullptr, where);
    for (Object* p_other : hits) {
      collision.setObject2(p_other);
      if (p_o->isActive()) p_o->eventHandler(&collision);
      if (p_other->isActive()) p_other->eventHandler(&collision);
      if (p_o->getSolidness() == HARD && p_other->getSolidness() == HARD) blocked = true;
    }
    --s.move_depth;
    if (blocked) return -1;
  }
  const Box& boundary = s.boundary;
  bool was_inside = p_o->getWorldBox().intersects(boundary);
  p_o->setPosition(where);
  if (was_inside && !p_o->getWorldBox().intersects(boundary)) {
    EventOut out;
    if (p_o->isActive()) p_o->eventHandler(&out);
  }
  return 0;
}

void WorldManager::setBoundary(Box boundary) {
  m_state->boundary = boundary;
  m_state->grid.setArea(boundary);
}
Box WorldManager::getBoundary() const { return m_state->boundary; }
void WorldManager::setView(Box view) { m_state->view = view; }
Box WorldManager::getView() const { return m_state->view; }

void WorldManager::objectMoved(Object* p_o) {
  if (p_o == nullptr) return;
  State& s = *m_state;
  if (p_o->isInWorld() && p_o->isActive() && p_o->isSolid()) {
    s.grid.place(p_o, p_o->getId(), p_o->getWorldBox());
  } else {
    s.grid.remove(p_o);
  }
}

bool WorldManager::isValid(const std::string& event_type) const {
  if (event_type == COLLISION_EVENT || event_type == OUT_EVENT) {
    LogManager::getInstance().writeLog("WorldManager::isValid(): Event %s handled automatically.",
                                       event_type.c_str());
    return false;
  }
  return true;
}

}  // namespace df
