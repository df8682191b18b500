// The computer's seat and level: configuration first, the command line over it.
#include "cpu/ComputerSettings.h"

#include "df/Config.h"
#include "flow/GameStart.h"

ComputerSettings computerSettingsFrom(const df::Config& config) {
  ComputerSettings settings;
  // Any configured value but 1 or 2, say 3, becomes 0: no computer seat.
  settings.player = config.cpu_player == 1 || config.cpu_player == 2 ? config.cpu_player : 0;
  parseCpuLevel(config.cpu_level, settings.level);  // the configuration has checked the name
  return settings;
}

bool applyCpuOption(const std::string& level, ComputerSettings& settings, std::string& error) {
  // An empty level skips the parse; a bad one returns before the player is touched.
  if (!level.empty() && !parseCpuLevel(level, settings.level)) {
    error = "--cpu takes easy, normal or hard, not '" + level + "'";
    return false;
  }
  // A configured player 1 stays 1; only 0 becomes 2.
  if (settings.player == 0) settings.player = 2;
  return true;
}

void applyToTitle(const ComputerSettings& settings, GameStart& title) {
  title.cpu_level = settings.level;
  for (int player = 1; player <= 2; ++player) {
    // Resetting both seats first removes a computer left by an earlier call; with player 0, both
    // stay default.
    title.seats[player] = Seat();
    if (settings.player == player) {
      title.seats[player].computer = true;
      title.seats[player].level = settings.level;
    }
  }
}
