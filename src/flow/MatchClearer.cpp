// Clearing a match away when it is left before it is won: cats frozen, every object of the
// match switched off (so nothing moves or collides on its way out) and marked for deletion.
#include "flow/MatchClearer.h"

#include <string>

#include "character/Character.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"

MatchClearer::MatchClearer() {
  setType("MatchClearer");
  setSolidness(df::SPECTRAL);
  setActive(false);
  markMatch();
  df::WorldManager::getInstance().markForDelete(this);
}

// Runs inside the deletion pass, after the objects marked before this clearer: whatever their
// destructors made is marked now, with one more clearer behind it while anything was found.
// A clearer made while the engine shuts down is never in the world and ends the chain.
MatchClearer::~MatchClearer() {
  if (!isInWorld()) return;
  if (markMatch() > 0) new MatchClearer();
}

int MatchClearer::markMatch() {
  df::WorldManager& world = df::WorldManager::getInstance();
  df::ObjectList everything = world.getAllObjects(true);
  int marked = 0;
  for (df::ObjectListIterator it(&everything); !it.isDone(); it.next()) {
    df::Object* p_o = it.currentObject();
    const std::string type = p_o->getType();
    if (p_o == this || type == "GameStart" || type == "MatchClearer" || world.isMarked(p_o)) continue;
    if (type == "Character") static_cast<Character*>(p_o)->freeze();
    p_o->setActive(false);
    world.markForDelete(p_o);
    ++marked;
  }
  return marked;
}
