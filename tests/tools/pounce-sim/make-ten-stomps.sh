#!/bin/sh
# Writes ten-stomps.txt: the keys of a whole match on the test data folder, won by player one
# with ten stomps on player two, who never moves, followed by a second match's start.
set -e
cd "$(dirname "$0")"

# The cats land at (30, 14.6) and (50, 14.6) in frame 14. Player one first walks left to x 26.8
# (two steps of 1.6). Each round then starts at frame T with player one standing there:
#   T     D held: running right at 1.6 a step, so the jump keeps that speed;
#   T+1   W: a jump; it rises 1 a step and reaches (46, 4.6) in frame T+11, clear of the
#         other cat's top (y 10.6) until it is above it;
#   T+12  S (and D released): a dive at 2 a step, touching the other cat from 10 cells higher,
#         which knocks it out; player one dives on to the platforms and stands at y 14.6;
#   T+13  A held: ignored while diving, then 12 steps left back to x 26.8 from frame T+19,
#         out of the way of the other cat, who comes back at (50, 5) and lands by frame T+32;
#   T+31  A released.
# The tenth stomp ends the match; the game-over screen then stays 2 x 50 steps.
{
  echo "# A whole match: ten stomps by player one on player two, then a second match starts."
  echo "# Written by make-ten-stomps.sh, which explains the timing of each round."
  echo "1 press F1"
  echo "2 release F1"
  echo "20 press A"
  echo "22 release A"
  round=0
  while [ $round -lt 10 ]; do
    t=$((24 + 40 * round))
    echo "# round $((round + 1))"
    echo "$t press D"
    echo "$((t + 1)) press W"
    echo "$((t + 2)) release W"
    echo "$((t + 12)) press S"
    echo "$((t + 12)) release D"
    echo "$((t + 13)) release S"
    if [ $round -lt 9 ]; then
      echo "$((t + 13)) press A"
      echo "$((t + 31)) release A"
    fi
    round=$((round + 1))
  done
  echo "# back on the title screen: a second match"
  echo "520 press F1"
  echo "521 release F1"
} > ten-stomps.txt
