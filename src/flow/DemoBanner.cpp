// The demo's "press any key" line at the bottom centre of the view, text only, no number.
#include "flow/DemoBanner.h"

DemoBanner::DemoBanner() {
  setType("DemoBanner");
  setViewString("press any key");
  setDrawValue(false);
  setColor(df::WHITE);
  setLocation(df::BOTTOM_CENTER);
}

DemoBanner::~DemoBanner() {}
