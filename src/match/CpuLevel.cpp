// The numbers behind each level, set against scripted players of known skill (bench_cpu_gauntlet).
// Easy sees late and roughly, dives from far off and seldom dodges a cat above it; normal sees
// nearly as late but dodges more often; hard sees almost at once, leads its target and uses
// every move. Against a cat that keeps doing one thing every level sees it at once.
#include "match/CpuLevel.h"

namespace {

const LevelTuning EASY_TUNING = {20, 8, 5.0f, false, 8.0f, 2.0f, 6, 60, 5, 15, 15, 10, 38, 0.0f};
const LevelTuning NORMAL_TUNING = {18, 7, 4.0f, false, 6.5f, 2.5f, 6, 15, 15, 40, 35, 30, 25, 0.0f};
const LevelTuning HARD_TUNING = {2, 2, 0.0f, true, 6.0f, 3.0f, 1, 95, 95, 85, 90, 80, 20, 1.0f};

}  // namespace

const LevelTuning& tuningOf(CpuLevel level) {
  switch (level) {
    case CpuLevel::EASY:
      return EASY_TUNING;
    case CpuLevel::HARD:
      return HARD_TUNING;
    case CpuLevel::NORMAL:
      break;
  }
  return NORMAL_TUNING;
}

const char* cpuLevelName(CpuLevel level) {
  switch (level) {
    case CpuLevel::EASY:
      return "easy";
    case CpuLevel::HARD:
      return "hard";
    case CpuLevel::NORMAL:
      break;
  }
  return "normal";
}

bool parseCpuLevel(const std::string& name, CpuLevel& level) {
  if (name == "easy") {
    level = CpuLevel::EASY;
  } else if (name == "normal") {
    level = CpuLevel::NORMAL;
  } else if (name == "hard") {
    level = CpuLevel::HARD;
  } else {
    return false;
  }
  return true;
}
