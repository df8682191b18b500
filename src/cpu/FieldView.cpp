// Reading the field from the world's objects, by their type: cats, lasers, terrain.
#include "cpu/FieldView.h"

#include <algorithm>

#include "character/Laser.h"
#include "character/Character.h"
#include "df/Box.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "match/Players.h"

namespace {

// Fills the slot the caller picked; setting present is what tells this cat from a slot still
// holding its defaults.
void readCat(const Character& cat, CatView& view) {
  view.present = true;
  view.x = cat.getPosition().getX();
  view.y = cat.getPosition().getY();
  view.vx = cat.getVelocity().getX();
  view.vy = cat.getVelocity().getY();
  view.width = cat.getBox().getHorizontal();
  view.height = cat.getBox().getVertical();
  view.state = cat.state;
  view.power = cat.power;
  view.facing = cat.facing;
  view.wall_side = cat.wall_side;
  view.airborne = cat.airborne;
  view.can_jump = cat.can_jump;
}

}  // namespace

// Starts from FieldView's defaults and overwrites only what the world supplies: a cat not found
// stays absent, and with no terrain the field keeps 5, 75 and 19.
FieldView readField() {
  FieldView field;
  bool saw_wall = false;
  bool saw_platform = false;
  float left_wall = 0, right_wall = 0, floor_top = 0;
  const df::ObjectList objects = df::WorldManager::getInstance().getAllObjects();
  for (df::ObjectListIterator it(&objects); !it.isDone(); it.next()) {
    const df::Object* p_o = it.currentObject();
    const std::string type = p_o->getType();
    const df::Box box = p_o->getWorldBox();
    const float left = box.getCorner().getX();
    const float top = box.getCorner().getY();
    if (type == "Character") {
      const Character* p_cat = static_cast<const Character*>(p_o);
      // The player number indexes cats[3], so any other number must be kept out.
      if (p_cat->player == 1 || p_cat->player == 2) readCat(*p_cat, field.cats[p_cat->player]);
    } else if (type == "Laser") {
      // A ninth laser is dropped, but the loop goes on, since cats and terrain may still follow in
      // the list.
      if (field.laser_count >= FieldView::MAX_LASERS) continue;
      const Laser* p_laser = static_cast<const Laser*>(p_o);
      const Character* p_owner = p_laser->getOwner();
      LaserView& view = field.lasers[field.laser_count++];
      // 0 marks a laser without an owner and matches neither player.
      view.owner_player = p_owner ? p_owner->player : 0;
      view.left = left;
      view.right = left + box.getHorizontal();
      view.top = top;
      view.bottom = top + box.getVertical();
      view.time_to_live = p_laser->time_to_live;
    } else if (type == "Terrain_Wall") {
      const float centre = p_o->getPosition().getX();
      // The first wall swaps the zeros for far-off limits; from 0, std::min could never move
      // right_wall up to a real face.
      if (!saw_wall) {
        left_wall = -1e9f;
        right_wall = 1e9f;
      }
      saw_wall = true;
      // Walls left of the middle bound the field on the left, the others on the right.
      const float middle = df::WorldManager::getInstance().getBoundary().getHorizontal() / 2;
      // The innermost face wins on each side: left blocks spanning 0 to 5 and 0 to 7 give 7. A
      // block centred exactly on the middle counts as right.
      if (centre < middle) {
        left_wall = std::max(left_wall, left + box.getHorizontal());
      } else {
        right_wall = std::min(right_wall, left);
      }
    } else if (type == "Terrain_Platform") {
      // y grows downwards, so the smallest top is the highest platform. The first top is taken as
      // it is, because the initial 0 would win every std::min.
      floor_top = saw_platform ? std::min(floor_top, top) : top;
      saw_platform = true;
    }
  }
  if (saw_wall) {
    // A side without walls still holds its far-off limit, fails this test and keeps the default.
    if (left_wall > -1e8f) field.left_wall = left_wall;
    if (right_wall < 1e8f) field.right_wall = right_wall;
  }
  if (saw_platform) field.floor_top = floor_top;
  for (int player = 1; player <= 2; ++player) {
    df::Vector point;
    // Without a respawn point the player's default coordinates stand.
    if (!respawnPoint(player, point)) continue;
    field.respawn_x[player] = point.getX();
    field.respawn_y[player] = point.getY();
  }
  return field;
}
