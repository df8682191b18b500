// Turns the world after one frame into a trace line. Game classes are recognised with
// dynamic_cast, and each adds its own fields under their own names.
#include "TraceWriter.h"

#include <algorithm>

#include "JsonText.h"
#include "character/DeathEffect.h"
#include "character/Laser.h"
#include "character/Respawn.h"
#include "arena/Terrain.h"
#include "character/Character.h"
#include "df/Box.h"
#include "df/Color.h"
#include "df/Object.h"
#include "df/ObjectList.h"
#include "df/Sprite.h"
#include "df/WorldManager.h"
#include "flow/GameOver.h"
#include "flow/Points.h"

namespace sim {

namespace {

void writeCharacter(JsonWriter& json, const Character& c) {
  json.field("jump_duration", c.jump_duration);
  json.field("jump_countdown", c.jump_countdown);
  json.field("charge_duration", c.charge_duration);
  json.field("charge_countdown", c.charge_countdown);
  json.field("dash_duration", c.dash_duration);
  json.field("dash_countdown", c.dash_countdown);
  json.field("disabled_duration", c.disabled_duration);
  json.field("disabled_countdown", c.disabled_countdown);
  json.field("airborne", c.airborne);
  json.field("can_jump", c.can_jump);
  json.field("fall_speed", c.fall_speed);
  json.field("stomp_speed", c.stomp_speed);
  json.field("jump_speed", c.jump_speed);
  json.field("base_run_speed", c.base_run_speed);
  json.field("run_speed", c.run_speed);
  json.field("charge_run_speed", c.charge_run_speed);
  json.field("dash_speed", c.dash_speed);
  json.field("leaves_death_effect", c.leaves_death_effect);
  json.field("state", c.state);
  json.field("facing", c.facing);
  json.field("saved_state", c.saved_state);
  json.field("power", c.power);
  json.field("wall_side", c.wall_side);
  json.field("running", c.running);
  json.field("player", c.player);
}

// The game classes are unrelated to one another, so at most one cast succeeds; the arena's
// blocks, most of the objects of a frame, are tried first.
void writeGameFields(JsonWriter& json, const df::Object& object) {
  if (const auto* t = dynamic_cast<const Terrain*>(&object)) {
    json.field("kind", t->kind);
  } else if (const auto* c = dynamic_cast<const Character*>(&object)) {
    writeCharacter(json, *c);
  } else if (const auto* p = dynamic_cast<const Points*>(&object)) {
    json.field("player", p->player);
    json.field("winning_score", p->winning_score);
    json.field("value", p->getValue());
    json.field("label", p->getViewString());
    json.field("color", df::colorName(p->getColor()));
    json.field("location", p->getLocation());
  } else if (const auto* l = dynamic_cast<const Laser*>(&object)) {
    json.field("x_offset", l->x_offset);
    json.field("y_offset", l->y_offset);
    json.field("time_to_live", l->time_to_live);
    json.key("owner");
    if (const Character* owner = l->getOwner()) {
      json.value(owner->getId());
    } else {
      json.null();
    }
  } else if (const auto* d = dynamic_cast<const DeathEffect*>(&object)) {
    json.field("time_to_live", d->time_to_live);
    json.field("player", d->player);
  } else if (const auto* r = dynamic_cast<const Respawn*>(&object)) {
    json.field("time_to_live", r->time_to_live);
    json.field("player", r->player);
  } else if (const auto* g = dynamic_cast<const GameOver*>(&object)) {
    json.field("time_to_live", g->time_to_live);
    json.field("winner", g->winner);
  }
}

}  // namespace

const char* solidnessName(int solidness) {
  switch (solidness) {
    case df::HARD: return "HARD";
    case df::SOFT: return "SOFT";
    case df::SPECTRAL: return "SPECTRAL";
  }
  return "UNKNOWN";
}

TraceWriter::TraceWriter(std::ostream& out) : m_out(out) {}

void TraceWriter::writeObject(JsonWriter& json, const df::Object& object) {
  json.beginObject();
  json.field("id", object.getId());
  json.field("type", object.getType());
  df::Vector position = object.getPosition();
  df::Vector velocity = object.getVelocity();
  json.field("x", position.getX());
  json.field("y", position.getY());
  json.field("vx", velocity.getX());
  json.field("vy", velocity.getY());
  json.field("active", object.isActive());
  json.field("solid", solidnessName(object.getSolidness()));
  json.field("altitude", object.getAltitude());
  json.key("sprite");
  if (const df::Sprite* sprite = object.getSprite()) {
    json.value(sprite->getLabel());
  } else {
    json.null();
  }
  json.field("frame_index", object.getSpriteIndex());
  json.field("slowdown", object.getSpriteSlowdown());
  df::Box box = object.getBox();
  json.key("box");
  json.beginArray();
  json.value(box.getCorner().getX());
  json.value(box.getCorner().getY());
  json.value(box.getHorizontal());
  json.value(box.getVertical());
  json.endArray();
  json.field("marked", df::WorldManager::getInstance().isMarked(&object));
  writeGameFields(json, object);
  json.endObject();
}

void TraceWriter::writeLine(JsonWriter& json, long frame, std::vector<const df::Object*>& objects,
                            const std::vector<df::AudioAction>& actions) {
  std::sort(objects.begin(), objects.end(),
            [](const df::Object* a, const df::Object* b) { return a->getId() < b->getId(); });
  json.beginObject();
  json.field("frame", frame);
  json.key("objects");
  json.beginArray();
  for (const df::Object* object : objects) writeObject(json, *object);
  json.endArray();
  json.key("sounds");
  json.beginArray();
  for (const df::AudioAction& action : actions) {
    if (action.frame == frame && !action.music && action.action == "play") json.value(action.label);
  }
  json.endArray();
  json.key("music");
  json.beginArray();
  for (const df::AudioAction& action : actions) {
    if (action.frame != frame || !action.music) continue;
    json.beginArray();
    json.value(action.label);
    json.value(action.action);
    json.endArray();
  }
  json.endArray();
  json.endObject();
}

std::string TraceWriter::frameLine(long frame, std::vector<const df::Object*> objects,
                                   const std::vector<df::AudioAction>& actions) {
  JsonWriter json;
  writeLine(json, frame, objects, actions);
  return json.text();
}

void TraceWriter::writeFrame(long frame, const std::vector<df::AudioAction>& actions) {
  df::ObjectList all = df::WorldManager::getInstance().getAllObjects(true);
  m_objects.clear();
  for (int i = 0; i < all.getCount(); ++i) m_objects.push_back(all.at(i));
  // One writer for the whole run: its text keeps its storage from line to line.
  m_json.clear();
  writeLine(m_json, frame, m_objects, actions);
  m_json.newline();
  m_out.write(m_json.data(), static_cast<std::streamsize>(m_json.size()));
}

}  // namespace sim
