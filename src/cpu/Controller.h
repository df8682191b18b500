// Anything that plays one player's keys from what it sees of the field: the computer
// opponent, or the random key masher it is measured against.
#ifndef POUNCE_CONTROLLER_H
#define POUNCE_CONTROLLER_H

#include <vector>

#include "cpu/FieldView.h"
#include "cpu/KeyPress.h"

class Controller {
 public:
  virtual ~Controller() = default;
  virtual int player() const = 0;
  // One frame: appends this frame's presses and releases of its player's keys.
  virtual void play(const FieldView& field, std::vector<KeyPress>& out) = 0;
  // Lets go of every key it holds.
  virtual void letGo(std::vector<KeyPress>& out) = 0;
};

#endif
