// A cat's laser and stun status: ready to charge, charging, or stunned by a hit.
// Stored as a plain int in the Character's fields.
#ifndef POUNCE_POWER_STATE_H
#define POUNCE_POWER_STATE_H

enum PowerState {
  READY = 0,
  CHARGING = 1,
  DISABLED = 2,
};

#endif
