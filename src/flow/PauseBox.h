// The box shown over a paused match: "PAUSED", and which keys resume and end the match.
// It lives only while the match is paused; it never moves and touches nothing.
#ifndef POUNCE_PAUSE_BOX_H
#define POUNCE_PAUSE_BOX_H

#include "df/Object.h"

class PauseBox : public df::Object {
 public:
  PauseBox();
  ~PauseBox() override;
  int draw() override;
};

#endif
