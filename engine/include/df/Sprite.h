// An animation: a label, a size, a colour and a sequence of frames of that size.
// Owned by the resource manager; objects point at it and keep their own frame index.
#ifndef DF_SPRITE_H
#define DF_SPRITE_H

#include <string>
#include <vector>

#include "df/Color.h"
#include "df/Frame.h"

namespace df {

class Sprite {
 public:
  explicit Sprite(int max_frames);

  void setLabel(std::string label);
  const std::string& getLabel() const;
  void setWidth(int width);
  int getWidth() const;
  void setHeight(int height);
  int getHeight() const;
  void setColor(Color color);
  Color getColor() const;

  // Appends a frame; -1 when max_frames frames are already held.
  int addFrame(Frame frame);
  int getFrameCount() const;
  // The frame at index, held by the sprite; an empty frame for an index out of range.
  const Frame& getFrame(int index) const;

 private:
  std::string m_label;
  int m_width;
  int m_height;
  int m_max_frame_count;
  Color m_color;
  std::vector<Frame> m_frames;
};

}  // namespace df

#endif
