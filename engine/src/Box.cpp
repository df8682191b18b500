// Axis-aligned rectangles: overlap and containment tests used by collisions and "df::out".
// Edges are closed, so two boxes that only touch count as overlapping.
#include "df/Box.h"

namespace df {

// Keeps a corner and two extents and works out the far edges anew in each test, so moving or
// resizing a box leaves nothing stale; extents are stored as given, and both tests rely on them
// not being negative.
Box::Box() : m_corner(0.0f, 0.0f), m_horizontal(0.0f), m_vertical(0.0f) {}
Box::Box(Vector corner, float horizontal, float vertical)
    : m_corner(corner), m_horizontal(horizontal), m_vertical(vertical) {}

Vector Box::getCorner() const { return m_corner; }
void Box::setCorner(Vector corner) { m_corner = corner; }
float Box::getHorizontal() const { return m_horizontal; }
void Box::setHorizontal(float horizontal) { m_horizontal = horizontal; }
float Box::getVertical() const { return m_vertical; }
void Box::setVertical(float vertical) { m_vertical = vertical; }

bool Box::intersects(const Box& other) const {
  float ax1 = m_corner.getX(), ay1 = m_corner.getY();
  float ax2 = ax1 + m_horizontal, ay2 = ay1 + m_vertical;
  float bx1 = other.m_corner.getX(), by1 = other.m_corner.getY();
  float bx2 = bx1 + other.m_horizontal, by2 = by1 + other.m_vertical;
  // The spans must meet on both axes: x spans 0 to 2 and 2 to 5 pass, yet a gap in y still gives
  // false.
  return ax1 <= bx2 && bx1 <= ax2 && ay1 <= by2 && by1 <= ay2;
}

// Not symmetric, unlike intersects: this box must lie inside `other`, though it may share its
// edges.
bool Box::within(const Box& other) const {
  float ax1 = m_corner.getX(), ay1 = m_corner.getY();
  float bx1 = other.m_corner.getX(), by1 = other.m_corner.getY();
  return ax1 >= bx1 && ay1 >= by1 && ax1 + m_horizontal <= bx1 + other.m_horizontal &&
         ay1 + m_vertical <= by1 + other.m_vertical;
}

}  // namespace df
