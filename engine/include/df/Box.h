// An axis-aligned rectangle: a corner and a horizontal and vertical size.
// Object boxes are relative to the object's position; world boxes are absolute.
#ifndef DF_BOX_H
#define DF_BOX_H

#include "df/Vector.h"

namespace df {

class Box {
 public:
  Box();  // corner (0, 0), size 0 by 0
  Box(Vector corner, float horizontal, float vertical);

  Vector getCorner() const;
  void setCorner(Vector corner);
  float getHorizontal() const;
  void setHorizontal(float horizontal);
  float getVertical() const;
  void setVertical(float vertical);

  // True when the two boxes overlap; boxes whose edges only touch overlap too.
  bool intersects(const Box& other) const;
  // True when this box lies entirely inside (or on the edge of) the other.
  bool within(const Box& other) const;

 private:
  Vector m_corner;
  float m_horizontal;
  float m_vertical;
};

}  // namespace df

#endif
