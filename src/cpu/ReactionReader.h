// Reads how late the other cat answers a dive coming: from the frame this cat is first above it
// within a dive's reach to the frame the other cat first moves away, as a player sees it react.
#ifndef POUNCE_REACTION_READER_H
#define POUNCE_REACTION_READER_H

#include "cpu/FieldView.h"

class ReactionReader {
 public:
  static const int KEPT = 16;       // answers remembered
  static const int FIRST_READ = 2;  // answers it needs before it reads anything
  static const int LATE = 4;        // frames from which an answer is late
  static const int LONGEST = 20;    // frames it waits for an answer: none by then is no answer
                                    // (cornered, or caught up in something else), not a late one

  ReactionReader();
  // Each frame, both cats as the screen shows them now.
  void watch(const CatView& me, const CatView& other);
  // The share of the last answers that came late, 0 to 1; -1 before FIRST_READ answers. A
  // quick answer says little (a cat may be moving away anyway); only a late one tells.
  float lateness() const;
  int answers() const;

 private:
  void record(int frames);

  int m_kept[KEPT];
  int m_count;    // answers recorded in all
  int m_waiting;  // frames since the threat began; -1 with none open
  bool m_flight_done;  // this flight's threat is read: the next waits for a landing
  float m_base_vx;     // the other cat's speed when the threat began
  int m_side;          // the side it is on, away from this cat
};

#endif
