// The settings both peers' games must share whatever each player's configuration says, or the
// two games would differ from the first frame (a desync): the keys they read and the grid.
#ifndef POUNCE_MATCH_SETTINGS_H
#define POUNCE_MATCH_SETTINGS_H

#include "df/Config.h"

// Sets `config` to the default keys of both players and the default grid (the world's size);
// each player's own keys still drive their buttons, read before this.
void shareMatchSettings(df::Config& config);

#endif
