// A pair of floats: a world position, a velocity or a direction, in cells.
// x grows to the right, y grows downward.
#ifndef DF_VECTOR_H
#define DF_VECTOR_H

namespace df {

class Vector {
 public:
  Vector(float x = 0.0f, float y = 0.0f);

  float getX() const;
  void setX(float x);
  float getY() const;
  void setY(float y);
  void setXY(float x, float y);

  float getMagnitude() const;
  // Scales to length 1; a zero vector stays zero.
  void normalize();
  void scale(float factor);

  Vector operator+(const Vector& other) const;
  Vector operator-(const Vector& other) const;
  bool operator==(const Vector& other) const;
  bool operator!=(const Vector& other) const;

 private:
  float m_x;
  float m_y;
};

}  // namespace df

#endif
