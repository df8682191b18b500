// One headless match of the computer at a level against a scripted opponent (or the key
// masher), played to its end or the frame limit, with what the gauntlet measures of it.
#ifndef POUNCE_BENCH_GAUNTLET_MATCH_H
#define POUNCE_BENCH_GAUNTLET_MATCH_H

#include "ScriptedOpponent.h"
#include "match/CpuLevel.h"
#include "cpu/MoveCounts.h"

enum class Opponent { STILL, JUMPER, CLING_HIGH, CLING_LOW, MASHER, NOVICE, HUMAN, PERFECT };
const int OPPONENTS = 8;
const char* opponentName(Opponent opponent);

struct MatchSpec {
  unsigned int seed = 1;
  CpuLevel level = CpuLevel::NORMAL;
  Opponent opponent = Opponent::STILL;
  int computer_player = 2;
  long max_frames = 20000;
};

struct MatchStats {
  int winner = 0;  // 1 the computer, 2 the opponent, 0 nobody within the limit
  long frames = 0;
  int computer_points = 0, opponent_points = 0;
  int points_after_respawn = 0;  // opponent points within 20 frames of its own cat's return
  int pins = 0;                  // over 10 s within 4 cells of the other cat, scoring nothing
  long longest_near = 0;         // frames of the longest such stretch
  int shot_again = 0;            // stuns in which a later shot hit it again
  long longest_stun = 0;         // frames stunned in a row
  long longest_flips = 0;        // frames in a row its direction keys turned about
  long longest_still = 0;        // frames in a row its cat did not move, both cats on the field
  bool inside_each_other = false;  // ended with the two cats' boxes overlapping: no move can part them
  MoveCounts moves;
  double decision_us = 0;        // summed over the frames it played
  double worst_us = 0;
  long decisions = 0;
};

// Runs in the current folder, which must hold the game's sprites/ and sounds/.
MatchStats playGauntletMatch(const MatchSpec& spec);

#endif
