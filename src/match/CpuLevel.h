// The computer opponent's three levels and what sets them apart: how late it sees,
// how exactly it times and aims, and which moves it chooses.
#ifndef POUNCE_CPU_LEVEL_H
#define POUNCE_CPU_LEVEL_H

#include <string>

enum class CpuLevel { EASY, NORMAL, HARD };

struct LevelTuning {
  int reaction_frames;     // how many frames old the picture of the other cat is
  int hearing_frames;      // ... once it has heard a charge or a shot: sound is noticed sooner
  float sight_error;       // cells: largest error in where it believes the other cat is
  bool predicts;           // reckons where the other cat will be, from its velocity
  float stomp_reach;       // cells: largest sideways gap at which it dives
  float aim_band;          // cells: largest height gap at which it charges a laser
  int think_every;         // frames between fresh choices of what to do
  int dodge_laser_chance;  // percent: times it gets out of a charging laser's way
  int dodge_above_chance;  // percent: times it gets away from a cat above it
  int laser_chance;        // percent: times it charges when the other cat is in line
  int dash_chance;         // percent: times it dashes when a dash would help
  int wall_jump_chance;    // percent: times it uses a wall when cornered
  int hesitate_chance;     // percent: choices on which it just stands about
  float dash_reckoning;    // share of an air dash it allows for when a cat in the air is near
};

const LevelTuning& tuningOf(CpuLevel level);
// "easy", "normal", "hard".
const char* cpuLevelName(CpuLevel level);
// False for anything but those three names.
bool parseCpuLevel(const std::string& name, CpuLevel& level);

#endif
