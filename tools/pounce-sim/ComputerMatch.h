// One whole headless match with the computer (or the key masher) at one or both cats, started
// by F1 on the title and played to its winner or a frame limit. Used to measure the computer.
#ifndef POUNCE_SIM_COMPUTER_MATCH_H
#define POUNCE_SIM_COMPUTER_MATCH_H

#include "match/CpuLevel.h"
#include "cpu/MoveCounts.h"

namespace sim {

enum class Contestant { PERSON, MASHER, COMPUTER };

struct MatchSide {
  Contestant who = Contestant::COMPUTER;
  CpuLevel level = CpuLevel::NORMAL;
};

struct MatchSetup {
  unsigned int seed = 1;
  MatchSide sides[3];  // by player; [0] unused
  long max_frames = 20000;
};

struct MatchResult {
  bool started = false;  // the engine started
  int winner = 0;        // 0: nobody won within the frame limit
  int score[3] = {0, 0, 0};
  long frames = 0;       // frames from the F1 press to the game-over screen (or the limit)
  MoveCounts moves[3];   // of the computer players
};

// Runs in the current folder, which must hold the game's sprites/ and sounds/; the engine's log
// is written there too.
MatchResult playComputerMatch(const MatchSetup& setup);

}  // namespace sim

#endif
