// Who the computer plays, from the configuration ("cpu_player", "cpu_level") and the
// command line's --cpu, handed to the title screen.
#ifndef POUNCE_COMPUTER_SETTINGS_H
#define POUNCE_COMPUTER_SETTINGS_H

#include <string>

#include "match/CpuLevel.h"

class GameStart;
namespace df {
struct Config;
}

struct ComputerSettings {
  int player = 0;  // the cat the computer plays in matches F1 starts; 0 none
  CpuLevel level = CpuLevel::NORMAL;
};

ComputerSettings computerSettingsFrom(const df::Config& config);
// --cpu [LEVEL]: the computer plays the configured player, or player two; an empty level keeps
// the configured one. False with the reason for a level that is not easy, normal or hard.
bool applyCpuOption(const std::string& level, ComputerSettings& settings, std::string& error);
void applyToTitle(const ComputerSettings& settings, GameStart& title);

#endif
