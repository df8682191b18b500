// How often a computer player used each move in a match, counted from the keys it pressed
// and the dodges it chose.
#ifndef POUNCE_MOVE_COUNTS_H
#define POUNCE_MOVE_COUNTS_H

struct MoveCounts {
  long run = 0;          // direction key pressed on the ground or in the air
  long jump = 0;
  long wall_cling = 0;   // came to cling to a wall
  long wall_drop = 0;    // let go of a wall with the key pointing away
  long wall_jump = 0;    // dash away from a wall
  long dash = 0;         // any other dash
  long stomp = 0;
  long laser = 0;        // charges started
  long dodge_laser = 0;  // got out of the way of a laser being charged or fired
  long dodge_above = 0;  // got away from a cat above it
};

#endif
