// A digest of the match in one frame, for comparing two runs on the real data.
#include "RealField.h"

#include <cstdio>

#include "character/Laser.h"
#include "character/Character.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "flow/Points.h"

namespace cputest {

// Walks the world's object list once and appends a piece, with a trailing space, for each kind it
// knows; others add nothing, so the result can be empty. Pieces follow list order, so two runs
// match only if their objects come in the same order. Positions are rounded to two decimals, which
// hides smaller differences.
std::string digest() {
  std::string text;
  char part[160];
  const df::ObjectList everything = df::WorldManager::getInstance().getAllObjects(true);
  for (df::ObjectListIterator it(&everything); !it.isDone(); it.next()) {
    const df::Object* p_o = it.currentObject();
    const std::string type = p_o->getType();
    if (type == "Character") {
      const Character* p_cat = static_cast<const Character*>(p_o);
      std::snprintf(part, sizeof part, "cat%d(%.2f,%.2f s%d p%d) ", p_cat->player, p_o->getPosition().getX(),
                    p_o->getPosition().getY(), p_cat->state, p_cat->power);
      text += part;
    } else if (type == "Laser") {
      std::snprintf(part, sizeof part, "laser(%.2f,%.2f) ", p_o->getPosition().getX(), p_o->getPosition().getY());
      text += part;
    } else if (const Points* p_points = dynamic_cast<const Points*>(p_o)) {
      // Found by cast because the type string does not tell: scores are listed as "ViewObject".
      text += "score" + std::to_string(p_points->player) + "=" + std::to_string(p_points->getValue()) + " ";
    } else if (type == "GameOver") {
      text += "over ";
    }
  }
  return text;
}

}  // namespace cputest
