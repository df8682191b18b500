// Two-float vector used for positions and velocities in world cells.
// Plain arithmetic; equality is exact, as positions are compared after the same operations.
#include "df/Vector.h"

#include <cmath>

namespace df {

Vector::Vector(float x, float y) : m_x(x), m_y(y) {}

float Vector::getX() const { return m_x; }
void Vector::setX(float x) { m_x = x; }
float Vector::getY() const { return m_y; }
void Vector::setY(float y) { m_y = y; }
void Vector::setXY(float x, float y) {
  m_x = x;
  m_y = y;
}

float Vector::getMagnitude() const { return std::sqrt(m_x * m_x + m_y * m_y); }

void Vector::normalize() {
  float length = getMagnitude();
  if (length > 0.0f) {
    m_x /= length;
    m_y /= length;
  }
}

void Vector::scale(float factor) {
  m_x *= factor;
  m_y *= factor;
}

Vector Vector::operator+(const Vector& other) const { return Vector(m_x + other.m_x, m_y + other.m_y); }
Vector Vector::operator-(const Vector& other) const { return Vector(m_x - other.m_x, m_y - other.m_y); }
bool Vector::operator==(const Vector& other) const { return m_x == other.m_x && m_y == other.m_y; }
bool Vector::operator!=(const Vector& other) const { return !(*this == other); }

}  // namespace df
