// An animation: label, size, colour and a bounded list of frames.
// Frames are copied in and out; an index out of range gives an empty frame rather than a fault.
#include "df/Sprite.h"

#include <utility>

namespace df {

Sprite::Sprite(int max_frames)
    : m_label(), m_width(0), m_height(0), m_max_frame_count(max_frames < 0 ? 0 : max_frames),
      m_color(COLOR_DEFAULT), m_frames() {}

void Sprite::setLabel(std::string label) { m_label = std::move(label); }
const std::string& Sprite::getLabel() const { return m_label; }
void Sprite::setWidth(int width) { m_width = width; }
int Sprite::getWidth() const { return m_width; }
void Sprite::setHeight(int height) { m_height = height; }
int Sprite::getHeight() const { return m_height; }
void Sprite::setColor(Color color) { m_color = color; }
Color Sprite::getColor() const { return m_color; }

int Sprite::addFrame(Frame frame) {
  if (static_cast<int>(m_frames.size()) >= m_max_frame_count) return -1;
  m_frames.push_back(std::move(frame));
  return 0;
}

int Sprite::getFrameCount() const { return static_cast<int>(m_frames.size()); }

const Frame& Sprite::getFrame(int index) const {
  static const Frame empty;
  if (index < 0 || index >= getFrameCount()) return empty;
  return m_frames[static_cast<size_t>(index)];
}

}  // namespace df
