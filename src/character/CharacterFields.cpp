// The cat's fields, listed once for a frame's checksum and the trace (whose documented order
// this is); a field added to the cat goes here too, or neither sees it.
#include "character/Character.h"
#include "df/FieldSink.h"

void Character::fields(df::FieldSink& sink) const {
  sink.number("jump_duration", jump_duration);
  sink.number("jump_countdown", jump_countdown);
  sink.number("charge_duration", charge_duration);
  sink.number("charge_countdown", charge_countdown);
  sink.number("dash_duration", dash_duration);
  sink.number("dash_countdown", dash_countdown);
  sink.number("disabled_duration", disabled_duration);
  sink.number("disabled_countdown", disabled_countdown);
  sink.flag("airborne", airborne);
  sink.flag("can_jump", can_jump);
  sink.real("fall_speed", fall_speed);
  sink.real("stomp_speed", stomp_speed);
  sink.real("jump_speed", jump_speed);
  sink.real("base_run_speed", base_run_speed);
  sink.real("run_speed", run_speed);
  sink.real("charge_run_speed", charge_run_speed);
  sink.real("dash_speed", dash_speed);
  sink.flag("leaves_death_effect", leaves_death_effect);
  sink.number("state", state);
  sink.number("facing", facing);
  sink.number("saved_state", saved_state);
  sink.number("power", power);
  sink.number("wall_side", wall_side);
  sink.number("running", running);
  sink.number("player", player);
}
