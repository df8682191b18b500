// The engine's game object: id, type, position, velocity, solidness, altitude, sprite and box.
// An object joins the world in its constructor and leaves it in its destructor.
#ifndef DF_OBJECT_H
#define DF_OBJECT_H

#include <string>
#include <vector>

#include "df/Box.h"
#include "df/Solidness.h"
#include "df/Vector.h"

namespace df {

class Event;
class FieldSink;
class Sprite;

const int MAX_ALTITUDE = 4;
const int MAX_OBJ_EVENTS = 100;  // interests one object may hold

class Object {
 public:
  Object();
  // Virtual operations in this slot order: destructor, setPosition, eventHandler, draw.
  virtual ~Object();
  // Places the object with no collision test (the world's spatial index is kept current).
  virtual void setPosition(Vector new_pos);
  // Returns 1 for an event handled, 0 otherwise. The base handles nothing.
  virtual int eventHandler(const Event* p_e);
  // Draws the current sprite frame centred on the position and advances the animation.
  // Called on the frames that are drawn only: on a frame with drawing off (see
  // DisplayManager::setDrawing) the world advances every active object's animation as this
  // does, without calling it, so an override's effects beyond the grid and the animation are
  // for drawn frames alone.
  virtual int draw();
  // One frame of the animation, as draw() advances it: the frame index moves on once every
  // `slowdown` calls. An override of draw() that shows its sprite without Object::draw calls
  // this itself, so drawn and undrawn frames animate alike.
  void animate();

  int getId() const;
  void setType(std::string type);
  const std::string& getType() const;

  Vector getPosition() const;
  void setVelocity(Vector velocity);
  Vector getVelocity() const;
  // Position plus velocity: where the next world update will try to move it.
  Vector predictPosition() const;

  // True for HARD and SOFT.
  bool isSolid() const;
  int setSolidness(Solidness solid);  // 0, or -1 for a value outside the enumeration
  Solidness getSolidness() const;

  int setAltitude(int altitude);  // 0 to MAX_ALTITUDE; -1 and unchanged otherwise
  int getAltitude() const;

  // Inactive objects are not moved, drawn, collided with or sent events.
  int setActive(bool active = true);
  bool isActive() const;

  // With set_box the box becomes the sprite's size centred on the position, and the object is
  // no longer centered (setCentered). Either way the animation restarts at frame 0. A null
  // sprite leaves the object with none and its box as it was.
  void setSprite(Sprite* p_sprite, bool set_box = true);
  Sprite* getSprite() const;
  // With a sprite, true gives corner (-w/2, -h/2) and size (w - 1) by (h - 1); false gives w by h.
  void setCentered(bool centered = true);
  bool isCentered() const;
  // Cells of this character in the sprite are not drawn; 0 (the default) draws every cell.
  void setTransparency(char transparent = ' ');
  char getTransparency() const;
  void setSpriteIndex(int index);
  int getSpriteIndex() const;
  // Frames advance once every `slowdown` draws; 0 stops the animation.
  void setSpriteSlowdown(int slowdown);
  int getSpriteSlowdown() const;
  void setSpriteSlowdownCount(int count);
  int getSpriteSlowdownCount() const;

  // The box is relative to the position. Default corner (-0.5, -0.5), size 0.99 by 0.99.
  void setBox(Box box);
  Box getBox() const;
  // The box moved to the position: in world coordinates.
  Box getWorldBox() const;
  Box getWorldBox(Vector where) const;

  // Files the interest with the manager for that event type; 0, or -1 when refused.
  int registerInterest(const std::string& event_type);
  int unregisterInterest(const std::string& event_type);

  // False for an object created while the engine shuts down: the world never took it.
  bool isInWorld() const;

  // The engine's fields of the object under their trace names, for a frame's checksum and the
  // trace: everything a saved copy carries but its interests, which the managers' tables hold
  // (the trace leaves some fields out: those come hidden).
  void fields(FieldSink& sink) const;
  // The same list handed to a sink of a known class (defined in df/ObjectFields.h): with a
  // final sink the fields go to it without a virtual call each, for code that reads every
  // object every frame (the trace's test of what changed).
  template <class Sink>
  void listFields(Sink& sink) const;
  // The part of the world's state kept here (the id the next object gets), as (name, field)
  // pairs: what a saved state copies, loads back and puts into the checksum.
  template <class F>
  static void savedFields(F&& f) {
    f("next_id", s_next_id);
  }

 private:
  int m_id;
  std::string m_type;
  Vector m_position;
  Vector m_velocity;
  Solidness m_solidness;
  int m_altitude;
  bool m_active;
  bool m_in_world;
  Sprite* m_p_sprite;
  bool m_centered;
  char m_transparency;
  int m_sprite_index;
  int m_sprite_slowdown;
  int m_sprite_slowdown_count;
  Box m_box;
  std::vector<std::string> m_interests;

  friend class WorldManager;
  friend class SavedState;
  static int s_next_id;  // ids are never reused within a process
  bool m_marked;         // queued for deletion; kept by the world manager
};

}  // namespace df

#endif
