// The line shown under the demo match: "press any key".
#ifndef POUNCE_DEMO_BANNER_H
#define POUNCE_DEMO_BANNER_H

#include "df/ViewObject.h"

class DemoBanner : public df::ViewObject {
 public:
  DemoBanner();
  ~DemoBanner() override;
};

#endif
