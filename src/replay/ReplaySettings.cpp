// Copies the recording's header into the settings and onto the title screen.
#include "replay/ReplaySettings.h"

#include "flow/GameStart.h"

void applyRecordingSettings(const Recording& recording, df::Config& config) {
  if (recording.has_seed) {
    config.has_random_seed = true;
    config.random_seed = recording.seed;
  }
  // The column count alone tells whether a grid was recorded; the rows are then taken with it, so
  // the two stay a pair.
  if (recording.grid_columns > 0) {
    config.window_horizontal_chars = recording.grid_columns;
    config.window_vertical_chars = recording.grid_rows;
  }
  if (!recording.keys_one.empty()) config.keys_one = recording.keys_one;
  if (!recording.keys_two.empty()) config.keys_two = recording.keys_two;
  config.record_file.clear();
}

void seatTitle(const Recording& recording, GameStart& title) {
  // Seats are indexed by player number, 1 and 2; index 0 is left alone. The level below keeps the
  // title's value when the recording has none.
  for (int player = 1; player <= 2; ++player) title.seats[player] = recording.seats[player];
  if (recording.has_cpu_level) title.cpu_level = recording.cpu_level;
  title.demo_enabled = false;
}
