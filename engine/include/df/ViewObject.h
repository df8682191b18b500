// An on-screen value display: a label and an integer in a box of "-" lines at one of nine places.
// Altitude 4, SPECTRAL, type "ViewObject"; takes "df::view" events naming its label.
#ifndef DF_VIEW_OBJECT_H
#define DF_VIEW_OBJECT_H

#include <string>

#include "df/Color.h"
#include "df/Object.h"

namespace df {

enum ViewObjectLocation {
  TOP_LEFT = 0,
  TOP_CENTER = 1,
  TOP_RIGHT = 2,
  CENTER_LEFT = 3,
  CENTER_CENTER = 4,
  CENTER_RIGHT = 5,
  BOTTOM_LEFT = 6,
  BOTTOM_CENTER = 7,
  BOTTOM_RIGHT = 8,
};

class ViewObject : public Object {
 public:
  ViewObject();
  ~ViewObject() override;
  void setPosition(Vector new_pos) override;
  // Takes a "df::view" event whose tag is the label (returns 1); everything else returns 0.
  int eventHandler(const Event* p_e) override;
  // " label value " centred on the position, between two lines of "-" of the same length.
  int draw() override;

  // Places the object: x at 1/6, 1/2 or 5/6 of the view's width; rows top (1 with a
  // border, else 0), centre (H / 2) and bottom (H - 2 with a border, else H - 1).
  // -1 and unchanged for a code outside 0 to 8.
  int setLocation(int location);
  int getLocation() const;
  void setValue(int value);
  int getValue() const;
  void setBorder(bool border);  // re-places the object at its location
  bool getBorder() const;
  void setColor(Color color);
  Color getColor() const;
  void setDrawValue(bool draw_value = true);
  bool getDrawValue() const;
  void setViewString(std::string view_string);
  std::string getViewString() const;

  // Its own fields under their trace names (value, label, color, location, then hidden the
  // drawing flags), after the engine's: for a frame's checksum and the trace.
  void fields(FieldSink& sink) const;

 private:
  std::string m_view_string;
  int m_value;
  bool m_draw_value;
  bool m_border;
  Color m_color;
  int m_location;
  // The text and border drawn in the last frame, kept so a frame builds them without allocating.
  std::string m_text;
  std::string m_line;
};

}  // namespace df

#endif
