// The base of every game object: identity, motion, solidness, altitude, sprite animation, box and
// interests. Joins the world when made; every change of its box is passed on to the collision grid.
#include "df/Object.h"

#include <algorithm>
#include <utility>

#include "df/DisplayManager.h"
#include "df/EventKeyboard.h"
#include "df/EventStep.h"
#include "df/FieldSink.h"
#include "df/GameManager.h"
#include "df/InputManager.h"
#include "df/LogManager.h"
#include "df/ObjectFields.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"

namespace df {

// Setters that change position, solidness, the active flag or the box store the new value first
// and then call objectMoved() with just the object's pointer. Drawing drives the animation: draw()
// shows the current frame and then calls animate(), so frames advance per draw and not per game
// step. Interests are held twice, in the object's own list and in the manager that managerFor()
// picks, and registering and unregistering keep the two in step. Ids come from this shared counter
// and rise in order of construction.
int Object::s_next_id = 0;

namespace {
// Both registerInterest() and unregisterInterest() resolve the manager here, so a type is
// withdrawn from the same manager that took it. Any type other than the step and keyboard events
// goes to the world.
Manager& managerFor(const std::string& event_type) {
  if (event_type == STEP_EVENT) return GameManager::getInstance();
  if (event_type == KEYBOARD_EVENT) return InputManager::getInstance();
  return WorldManager::getInstance();
}
}  // namespace

// The default box runs from -0.5 to 0.49 around the position, so neighbours one unit apart do not
// touch: at x = 3 it ends at 3.49, at x = 4 it starts at 3.5. The world receives the pointer
// before any derived constructor body has run.
Object::Object()
    : m_id(s_next_id++),
      m_type("Object"),
      m_position(),
      m_velocity(),
      m_solidness(HARD),
      m_altitude(MAX_ALTITUDE / 2),
      m_active(true),
      m_in_world(false),
      m_p_sprite(nullptr),
      m_centered(false),
      m_transparency(0),
      m_sprite_index(0),
      m_sprite_slowdown(1),
      m_sprite_slowdown_count(0),
      m_box(Vector(-0.5f, -0.5f), 0.99f, 0.99f),
      m_interests(),
      m_marked(false) {
  // Sets m_in_world unless the world is shutting down.
  WorldManager::getInstance().insertObject(this);
}

Object::~Object() {
  // A copy is walked because unregisterInterest() erases from m_interests, which would invalidate
  // both the loop and the string reference passed to it.
  const std::vector<std::string> interests = m_interests;
  for (const std::string& type : interests) unregisterInterest(type);
  WorldManager::getInstance().removeObject(this);
}

void Object::setPosition(Vector new_pos) {
  m_position = new_pos;
  WorldManager::getInstance().objectMoved(this);
}

int Object::eventHandler(const Event*) { return 0; }

// Returns 0 without drawing or animating when there is no sprite or it has no frames.
int Object::draw() {
  if (m_p_sprite == nullptr) return 0;
  int frames = m_p_sprite->getFrameCount();
  if (frames <= 0) return 0;
  int result = DisplayManager::getInstance().drawFrame(m_position, m_p_sprite->getFrame(m_sprite_index),
                                                       m_p_sprite->getColor(), m_transparency);
  animate();
  return result;
}

void Object::animate() {
  // A slowdown of zero or less freezes the animation on the current frame.
  if (m_p_sprite == nullptr || m_sprite_slowdown <= 0) return;
  const int frames = m_p_sprite->getFrameCount();
  if (frames <= 0) return;
  ++m_sprite_slowdown_count;
  // With a slowdown of 3, two calls only count and the third moves to the next frame and restarts
  // the count.
  if (m_sprite_slowdown_count >= m_sprite_slowdown) {
    m_sprite_slowdown_count = 0;
    // Wraps after the last frame: with 4 frames, index 3 gives 4 % 4 = 0. An index set below zero
    // can leave a negative remainder, which becomes frame 0.
    int next = (m_sprite_index + 1) % frames;
    m_sprite_index = next < 0 ? 0 : next;
  }
}

int Object::getId() const { return m_id; }
void Object::setType(std::string type) { m_type = std::move(type); }
const std::string& Object::getType() const { return m_type; }

Vector Object::getPosition() const { return m_position; }
void Object::setVelocity(Vector velocity) { m_velocity = velocity; }
Vector Object::getVelocity() const { return m_velocity; }
Vector Object::predictPosition() const { return m_position + m_velocity; }

bool Object::isSolid() const { return m_solidness == HARD || m_solidness == SOFT; }

int Object::setSolidness(Solidness solid) {
  // Catches values cast from outside the three kinds; the old solidness then stays.
  if (solid != HARD && solid != SOFT && solid != SPECTRAL) return -1;
  m_solidness = solid;
  WorldManager::getInstance().objectMoved(this);
  return 0;
}

Solidness Object::getSolidness() const { return m_solidness; }

int Object::setAltitude(int altitude) {
  // Both ends are valid, so MAX_ALTITUDE itself is accepted; a refused value leaves the altitude
  // as it was.
  if (altitude < 0 || altitude > MAX_ALTITUDE) return -1;
  m_altitude = altitude;
  return 0;
}

int Object::getAltitude() const { return m_altitude; }

int Object::setActive(bool active) {
  m_active = active;
  WorldManager::getInstance().objectMoved(this);
  return 0;
}

bool Object::isActive() const { return m_active; }

// The animation restarts even when the same sprite is set again. A null sprite, or set_box false,
// leaves the box and the centered flag alone.
void Object::setSprite(Sprite* p_sprite, bool set_box) {
  m_p_sprite = p_sprite;
  m_sprite_index = 0;
  m_sprite_slowdown_count = 0;
  if (p_sprite != nullptr && set_box) {
    float w = static_cast<float>(p_sprite->getWidth());
    float h = static_cast<float>(p_sprite->getHeight());
    m_centered = false;
    // The corner is relative to the position: a 4 by 2 sprite gives corner (-2, -1).
    m_box = Box(Vector(-w / 2.0f, -h / 2.0f), w, h);
    WorldManager::getInstance().objectMoved(this);
  }
}

Sprite* Object::getSprite() const { return m_p_sprite; }

void Object::setCentered(bool centered) {
  m_centered = centered;
  // Without a sprite there is no size to work from, so just the flag changes.
  if (m_p_sprite == nullptr) return;
  float w = static_cast<float>(m_p_sprite->getWidth());
  float h = static_cast<float>(m_p_sprite->getHeight());
  if (centered) {
    m_box = Box(Vector(-w / 2.0f, -h / 2.0f), w - 1.0f, h - 1.0f);
  } else {
    m_box = Box(Vector(-w / 2.0f, -h / 2.0f), w, h);
  }
  WorldManager::getInstance().objectMoved(this);
}

bool Object::isCentered() const { return m_centered; }
void Object::setTransparency(char transparent) { m_transparency = transparent; }
char Object::getTransparency() const { return m_transparency; }
void Object::setSpriteIndex(int index) { m_sprite_index = index; }
int Object::getSpriteIndex() const { return m_sprite_index; }
void Object::setSpriteSlowdown(int slowdown) { m_sprite_slowdown = slowdown; }
int Object::getSpriteSlowdown() const { return m_sprite_slowdown; }
void Object::setSpriteSlowdownCount(int count) { m_sprite_slowdown_count = count; }
int Object::getSpriteSlowdownCount() const { return m_sprite_slowdown_count; }

void Object::setBox(Box box) {
  m_box = box;
  WorldManager::getInstance().objectMoved(this);
}

Box Object::getBox() const { return m_box; }
Box Object::getWorldBox() const { return getWorldBox(m_position); }

// Shifts the corner by the given place and keeps the size: corner (-2, -1) at (10, 5) gives (8,
// 4). Taking the place as a parameter lets a caller test a position before moving there.
Box Object::getWorldBox(Vector where) const {
  return Box(where + m_box.getCorner(), m_box.getHorizontal(), m_box.getVertical());
}

int Object::registerInterest(const std::string& event_type) {
  // A repeated registration succeeds without a second entry, even when the list is full.
  if (std::find(m_interests.begin(), m_interests.end(), event_type) != m_interests.end()) return 0;
  if (static_cast<int>(m_interests.size()) >= MAX_OBJ_EVENTS) {
    LogManager::getInstance().writeLog("Object::registerInterest(): Error! Object %d already holds %d interests",
                                       m_id, MAX_OBJ_EVENTS);
    return -1;
  }
  // The manager is asked first, so a refusal leaves the object's own list unchanged.
  if (managerFor(event_type).registerInterest(this, event_type) != 0) return -1;
  m_interests.push_back(event_type);
  return 0;
}

int Object::unregisterInterest(const std::string& event_type) {
  auto it = std::find(m_interests.begin(), m_interests.end(), event_type);
  if (it == m_interests.end()) return -1;
  // The own entry goes before the manager is asked, so it is gone even if the manager reports a
  // failure.
  m_interests.erase(it);
  return managerFor(event_type).unregisterInterest(this, event_type);
}

bool Object::isInWorld() const { return m_in_world; }

void Object::fields(FieldSink& sink) const { listFields(sink); }

}  // namespace df
