// On-screen value displays: a label and a number at one of nine places of the view,
// between two lines of '-', updated by "df::view" events that name the label.
#include "df/ViewObject.h"

#include <charconv>
#include <utility>

#include "df/DisplayManager.h"
#include "df/EventView.h"
#include "df/FieldSink.h"
#include "df/WorldManager.h"

namespace df {

ViewObject::ViewObject()
    : Object(), m_view_string(), m_value(0), m_draw_value(true), m_border(true), m_color(COLOR_DEFAULT),
      m_location(TOP_CENTER),
      m_text(),
      m_line() {
  setType("ViewObject");
  setSolidness(SPECTRAL);
  setAltitude(MAX_ALTITUDE);
  registerInterest(VIEW_EVENT);
  setLocation(TOP_CENTER);
}

ViewObject::~ViewObject() = default;

void ViewObject::setPosition(Vector new_pos) { Object::setPosition(new_pos); }

int ViewObject::eventHandler(const Event* p_e) {
  if (p_e == nullptr || !p_e->isType(VIEW_EVENT)) return 0;
  const EventView* p_view = static_cast<const EventView*>(p_e);
  if (p_view->getTag() != m_view_string) return 0;
  m_value = p_view->getDelta() ? m_value + p_view->getValue() : p_view->getValue();
  return 1;
}

int ViewObject::draw() {
  DisplayManager& display = DisplayManager::getInstance();
  if (!display.isDrawing()) return 0;  // the text is only for the grid
  // " label value " (or " label " without the value), and a line of '-' as long above and below.
  m_text.assign(1, ' ');
  m_text += m_view_string;
  m_text += ' ';
  if (m_draw_value) {
    char digits[16];
    m_text.append(digits, std::to_chars(digits, digits + sizeof digits, m_value).ptr);
    m_text += ' ';
  }
  Vector pos = getPosition();
  display.drawString(pos, m_text, CENTER_JUSTIFIED, m_color);
  if (m_border) {
    m_line.assign(m_text.size(), '-');
    display.drawString(Vector(pos.getX(), pos.getY() - 1.0f), m_line, CENTER_JUSTIFIED, m_color);
    display.drawString(Vector(pos.getX(), pos.getY() + 1.0f), m_line, CENTER_JUSTIFIED, m_color);
  }
  return 0;
}

int ViewObject::setLocation(int location) {
  if (location < 0 || location > 8) return -1;
  Box view = WorldManager::getInstance().getView();
  float w = view.getHorizontal();
  float h = view.getVertical();
  float x = 0.0f;
  switch (location % 3) {
    case 0: x = w / 6.0f; break;
    case 1: x = w / 2.0f; break;
    default: x = 5.0f * w / 6.0f; break;
  }
  float y = 0.0f;
  switch (location / 3) {
    case 0: y = m_border ? 1.0f : 0.0f; break;
    case 1: y = h / 2.0f; break;
    default: y = m_border ? h - 2.0f : h - 1.0f; break;
  }
  m_location = location;
  // The view's corner is the world origin in practice; adding it keeps the place in view otherwise.
  setPosition(Vector(x, y) + view.getCorner());
  return 0;
}

int ViewObject::getLocation() const { return m_location; }
void ViewObject::setValue(int value) { m_value = value; }
int ViewObject::getValue() const { return m_value; }

void ViewObject::setBorder(bool border) {
  m_border = border;
  setLocation(m_location);
}

bool ViewObject::getBorder() const { return m_border; }
void ViewObject::setColor(Color color) { m_color = color; }
Color ViewObject::getColor() const { return m_color; }
void ViewObject::setDrawValue(bool draw_value) { m_draw_value = draw_value; }
bool ViewObject::getDrawValue() const { return m_draw_value; }
void ViewObject::setViewString(std::string view_string) { m_view_string = std::move(view_string); }
std::string ViewObject::getViewString() const { return m_view_string; }

void ViewObject::fields(FieldSink& sink) const {
  sink.number("value", m_value);
  sink.text("label", m_view_string);
  sink.text("color", colorName(m_color));
  sink.number("location", m_location);
  FieldSink::Hidden hidden(sink);
  sink.flag("draw_value", m_draw_value);
  sink.flag("border", m_border);
}

}  // namespace df
