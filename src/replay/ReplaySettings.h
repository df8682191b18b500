// What a recording sets for watching it: the seed, the grid and keys it was played with, and
// who the computer was at each seat, so the match and its labels come out as they were.
#ifndef POUNCE_REPLAY_SETTINGS_H
#define POUNCE_REPLAY_SETTINGS_H

#include "df/Config.h"
#include "replay/Recording.h"

class GameStart;

// Lays the recording's settings over `config` (older recordings keep what `config` has where
// they say nothing) and turns recording off: a replay records nothing.
void applyRecordingSettings(const Recording& recording, df::Config& config);
// The title's seats and the computer's level as they were; no idle demo starts by itself (a
// recorded one starts at its mark).
void seatTitle(const Recording& recording, GameStart& title);

#endif
