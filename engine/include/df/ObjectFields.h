// The engine's list of an object's fields, once, as a template over the sink: Object::fields
// hands it any FieldSink; code reading every object every frame may hand it a final sink.
#ifndef DF_OBJECT_FIELDS_H
#define DF_OBJECT_FIELDS_H

#include "df/FieldSink.h"
#include "df/Object.h"
#include "df/Solidness.h"
#include "df/Sprite.h"

namespace df {

template <class Sink>
void Object::listFields(Sink& sink) const {
  sink.number("id", m_id);
  sink.text("type", m_type);
  sink.real("x", m_position.getX());
  sink.real("y", m_position.getY());
  sink.real("vx", m_velocity.getX());
  sink.real("vy", m_velocity.getY());
  sink.flag("active", m_active);
  sink.text("solid", solidnessName(m_solidness));
  sink.number("altitude", m_altitude);
  if (m_p_sprite) {
    sink.text("sprite", m_p_sprite->getLabel());
  } else {
    sink.none("sprite");
  }
  sink.number("frame_index", m_sprite_index);
  sink.number("slowdown", m_sprite_slowdown);
  const float box[4] = {m_box.getCorner().getX(), m_box.getCorner().getY(), m_box.getHorizontal(),
                        m_box.getVertical()};
  sink.reals("box", box, 4);
  sink.flag("marked", m_marked);
  FieldSink::Hidden hidden(sink);
  sink.number("slowdown_count", m_sprite_slowdown_count);
  sink.flag("centered", m_centered);
  sink.number("transparency", m_transparency);
  // Its interests are not listed: they are the managers' tables, which the checksum reads.
}

}  // namespace df

#endif
