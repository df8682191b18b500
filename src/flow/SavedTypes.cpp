// Declares every class of object a match puts in the world, each with its one list of fields:
// the checksum two online players compare and the trace both read it, so neither can miss one.
#include "flow/SavedTypes.h"

#include "character/DeathEffect.h"
#include "character/Laser.h"
#include "character/Respawn.h"
#include "arena/Terrain.h"
#include "character/Character.h"
#include "df/FieldSink.h"
#include "df/SavedState.h"
#include "df/ViewObject.h"
#include "flow/DemoBanner.h"
#include "flow/GameOver.h"
#include "flow/GameStart.h"
#include "flow/MatchClearer.h"
#include "flow/PauseBox.h"
#include "flow/Points.h"

namespace {

// A display that is no score: its fields count in the checksum, the trace leaves them out.
void hiddenViewFields(const df::ViewObject& view, df::FieldSink& sink) {
  df::FieldSink::Hidden hidden(sink);
  view.fields(sink);
}

}  // namespace

void declareSavedTypes() {
  df::SavedState::declare(&Character::fields);
  df::SavedState::declare(&Laser::fields);
  df::SavedState::declare(&DeathEffect::fields);
  df::SavedState::declare(&Respawn::fields);
  df::SavedState::declare(&Terrain::fields);
  df::SavedState::declare(&Points::fields);
  df::SavedState::declare(&GameStart::fields);
  df::SavedState::declare(&GameOver::fields);
  df::SavedState::declare<PauseBox>();
  df::SavedState::declare<DemoBanner>([](const DemoBanner& b, df::FieldSink& sink) { hiddenViewFields(b, sink); });
  df::SavedState::declare<MatchClearer>();
  df::SavedState::declare<df::ViewObject>(hiddenViewFields);
  df::SavedState::declare<df::Object>();
}
