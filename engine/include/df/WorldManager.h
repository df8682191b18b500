// The world: every object, movement by velocity with collisions and "df::out",
// deletion of marked objects, drawing by altitude, the boundary and the view.
#ifndef DF_WORLD_MANAGER_H
#define DF_WORLD_MANAGER_H

#include <memory>
#include <string>
#include <vector>

#include "df/Box.h"
#include "df/Manager.h"
#include "df/ObjectList.h"

namespace df {

class Object;

class WorldManager : public Manager {
 public:
  static WorldManager& getInstance();
  WorldManager(const WorldManager&) = delete;
  void operator=(const WorldManager&) = delete;
  ~WorldManager() override;

  int startUp() override;
  // Deletes every object, running destructors; objects those create are not added
  // to the world, and are deleted too.
  void shutDown() override;

  // Called by the Object constructor and destructor.
  int insertObject(Object* p_o);
  int removeObject(Object* p_o);

  // In creation order. With inactive true: the active objects, then the inactive ones.
  ObjectList getAllObjects(bool inactive = false) const;
  ObjectList objectsOfType(const std::string& type) const;
  // The live object with that id, or nullptr: ids are never reused.
  Object* objectWithId(int id) const;
  // Ids keep counting across restarts of the engine; this numbers the next objects from 0
  // again, as in a fresh process, for a session that must number its objects as another
  // player's fresh game does. Only while no object lives: -1 (and nothing changed) otherwise.
  int restartIds();

  // Moves every active object by its velocity, in creation order, then deletes the marked ones.
  void update();
  // Queues an object for deletion at the end of the world update; twice is harmless.
  int markForDelete(Object* p_o);
  bool isMarked(const Object* p_o) const;
  // Draws active objects by altitude 0 to 4, in creation order within an altitude. Without
  // `animate` every sprite shows the frame it showed and its animation stays where it was.
  // With the display's drawing off, no object draws: the active ones' animations advance.
  void draw(bool animate = true);

  // Active HARD or SOFT objects other than p_o whose boxes touch p_o's box placed at `where`,
  // in creation order.
  ObjectList getCollisions(const Object* p_o, Vector where) const;
  // Moves p_o to `where`, reporting collisions and "df::out": 0, or -1 when blocked.
  int moveObject(Object* p_o, Vector where);

  void setBoundary(Box boundary);
  Box getBoundary() const;
  void setView(Box view);
  Box getView() const;

  // Kept current by Object when its position or box changes.
  void objectMoved(Object* p_o);

  bool isValid(const std::string& event_type) const override;  // anything but collision and out

 private:
  friend class SavedState;
  WorldManager();
  // For saved states: the objects in id order, the deletion queue, and swapping the whole world:
  // every object now in it is deleted as if it had never joined it (its destructor leaves
  // nothing behind), then `objects` (in id order) join it and `marked` are queued.
  const std::vector<Object*>& objectsInOrder() const;
  std::vector<Object*> markedInOrder() const;
  void replaceAll(const std::vector<Object*>& objects, const std::vector<Object*>& marked);
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace df

#endif
