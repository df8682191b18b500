// Declares every class of object a match puts in the world, each with its own fields for
// the checksum two online players compare, so a difference in any of them is caught.
#include "net/SavedTypes.h"

#include "character/DeathEffect.h"
#include "character/Laser.h"
#include "character/Respawn.h"
#include "arena/Terrain.h"
#include "character/Character.h"
#include "df/SavedState.h"
#include "df/ViewObject.h"
#include "flow/DemoBanner.h"
#include "flow/GameOver.h"
#include "flow/GameStart.h"
#include "flow/MatchClearer.h"
#include "flow/PauseBox.h"
#include "flow/Points.h"

namespace {

using df::Digest;
using I = std::int64_t;

// Feeds the fields of each kind of game object into a digest, one function per class, and
// declareSavedTypes() hands these functions to df::SavedState. Both players' games must add the
// same fields in the same order, or their digests differ though the matches agree. Whole numbers,
// flags and enums are widened to 64 bits first, so each goes in as one type. Classes that are view
// objects add the shared view fields first, then their own.
void viewFields(const df::ViewObject& v, Digest& d) {
  d.add(v.getViewString());
  d.add(static_cast<I>(v.getValue()));
  d.add(static_cast<I>(v.getDrawValue()));
  d.add(static_cast<I>(v.getBorder()));
  d.add(static_cast<I>(v.getColor()));
  d.add(static_cast<I>(v.getLocation()));
}

// Two loops because a braced list needs a single element type: the floats go in as floats, without
// being cut to whole numbers. A field added to Character has to be listed here to count in the
// checksum.
void characterFields(const Character& c, Digest& d) {
  for (I value : {I(c.jump_duration), I(c.jump_countdown), I(c.charge_duration), I(c.charge_countdown),
                  I(c.dash_duration), I(c.dash_countdown), I(c.disabled_duration), I(c.disabled_countdown),
                  I(c.airborne), I(c.can_jump), I(c.leaves_death_effect), I(c.state), I(c.facing),
                  I(c.saved_state), I(c.power), I(c.wall_side), I(c.running), I(c.player)}) {
    d.add(value);
  }
  for (float value : {c.fall_speed, c.stomp_speed, c.jump_speed, c.base_run_speed, c.run_speed,
                      c.charge_run_speed, c.dash_speed}) {
    d.add(value);
  }
}

void laserFields(const Laser& l, Digest& d) {
  d.add(l.x_offset);
  d.add(l.y_offset);
  d.add(static_cast<I>(l.time_to_live));
  d.add(static_cast<I>(l.owner_id));
  // An object's address differs between two processes, so only whether there is an owner goes in;
  // owner_id tells which one.
  d.add(static_cast<I>(l.owner != nullptr));
}

void effectFields(const DeathEffect& e, Digest& d) {
  d.add(static_cast<I>(e.time_to_live));
  d.add(static_cast<I>(e.player));
}

void respawnFields(const Respawn& r, Digest& d) {
  d.add(static_cast<I>(r.time_to_live));
  d.add(static_cast<I>(r.player));
}

void terrainFields(const Terrain& t, Digest& d) { d.add(static_cast<I>(t.kind)); }

void pointsFields(const Points& p, Digest& d) {
  viewFields(p, d);
  d.add(static_cast<I>(p.player));
  d.add(static_cast<I>(p.winning_score));
}

void titleFields(const GameStart& g, Digest& d) {
  viewFields(g, d);
  // The music pointers too count only as set or not set.
  d.add(static_cast<I>(g.title_music != nullptr));
  d.add(static_cast<I>(g.bgm_music != nullptr));
}

void gameOverFields(const GameOver& g, Digest& d) {
  viewFields(g, d);
  d.add(static_cast<I>(g.time_to_live));
  d.add(static_cast<I>(g.winner));
}

}  // namespace

// A class declared without a function gives no fields of its own here, so a difference inside it
// would not show through this list. A new class of world object needs its line here.
void declareSavedTypes() {
  df::SavedState::declare<Character>(characterFields);
  df::SavedState::declare<Laser>(laserFields);
  df::SavedState::declare<DeathEffect>(effectFields);
  df::SavedState::declare<Respawn>(respawnFields);
  df::SavedState::declare<Terrain>(terrainFields);
  df::SavedState::declare<Points>(pointsFields);
  df::SavedState::declare<GameStart>(titleFields);
  df::SavedState::declare<GameOver>(gameOverFields);
  df::SavedState::declare<PauseBox>();
  // The lambda only adapts viewFields, which takes the base class, to a function of DemoBanner.
  df::SavedState::declare<DemoBanner>([](const DemoBanner& b, Digest& d) { viewFields(b, d); });
  df::SavedState::declare<MatchClearer>();
  df::SavedState::declare<df::ViewObject>(viewFields);
  df::SavedState::declare<df::Object>();
}
