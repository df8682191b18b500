// Online both games play the default keys on the default grid, so a player's remapped keys or
// larger grid cannot make the two games disagree.
#include "net/MatchSettings.h"

#include "character/PlayerKeys.h"

void shareMatchSettings(df::Config& config) {
  const df::Config defaults;
  config.keys_one = defaultKeys(1);
  config.keys_two = defaultKeys(2);
  config.window_horizontal_chars = defaults.window_horizontal_chars;
  config.window_vertical_chars = defaults.window_vertical_chars;
}
