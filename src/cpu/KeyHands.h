// One player's fingers on the keyboard: which of that player's keys are down, and the presses
// and releases that turn a wanted set of keys into the keys held, as a person would make them.
#ifndef POUNCE_KEY_HANDS_H
#define POUNCE_KEY_HANDS_H

#include <vector>

#include "character/PlayerKeys.h"
#include "cpu/KeyIntent.h"
#include "cpu/KeyPress.h"

class KeyHands {
 public:
  // Which single-press moves went down this frame.
  struct Pressed {
    bool left = false, right = false;
    bool jump = false, stomp = false, dash_left = false, dash_right = false, charge = false;
  };

  explicit KeyHands(int player);

  // Direction keys are held while wanted. A move key is pressed when wanted and up, and let go
  // in the next frame, so the same move can go again one frame later.
  Pressed apply(const KeyIntent& intent, std::vector<KeyPress>& out);
  // Lets go of every key that is down.
  void releaseAll(std::vector<KeyPress>& out);
  bool isDown(df::Keyboard::Key key) const;
  int player() const;

 private:
  enum Slot { LEFT, RIGHT, JUMP, STOMP, DASH_LEFT, DASH_RIGHT, CHARGE, SLOTS };
  df::Keyboard::Key keyOf(int slot) const;

  int m_player;
  PlayerKeys m_keys;
  bool m_down[SLOTS];
};

#endif
