// The window front end's gamepads: SFML's joysticks, with their buttons in the order Linux
// gives an Xbox-style pad (A B X Y, LB RB, back start, home, the stick clicks), the d-pad as
// the hat axes (or as the four buttons after those) and the triggers as the Z and R axes.
#ifndef DF_SFML_PADS_H
#define DF_SFML_PADS_H

#include "df/platform/PadSource.h"

namespace df {

class SfmlPads : public PadSource {
 public:
  void poll(std::vector<PadState>& pads) override;
};

}  // namespace df

#endif
