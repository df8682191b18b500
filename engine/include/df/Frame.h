// One picture of a sprite: width x height characters, row by row, blanks included.
// Plain data; the sprite file parser makes them and the display draws them.
#ifndef DF_FRAME_H
#define DF_FRAME_H

#include <string>
#include <vector>

#include "df/Cell.h"

namespace df {

class Frame {
 public:
  Frame();  // empty: 0 by 0
  // frame_str holds width * height characters, the rows one after another.
  Frame(int width, int height, std::string frame_str);

  int getWidth() const;
  int getHeight() const;
  std::string getString() const;
  // The same rows, without a copy; valid while the frame lives.
  const std::string& chars() const;
  // The character at column x, row y; ' ' outside the frame.
  char getCell(int x, int y) const;
  // Every cell in one colour, rows one after another (width x height, blanks past a short
  // text), made once for the colour last asked for: an opaque frame is drawn by copying rows.
  const Cell* cells(Color color) const;

 private:
  int m_width;
  int m_height;
  std::string m_frame_str;
  mutable std::vector<Cell> m_cells;
  mutable Color m_cells_color;
};

}  // namespace df

#endif
