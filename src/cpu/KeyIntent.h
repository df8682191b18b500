// The keys one player wants this frame: two direction keys held for as long as they are
// wanted, and the moves that a single press starts.
#ifndef POUNCE_KEY_INTENT_H
#define POUNCE_KEY_INTENT_H

struct KeyIntent {
  bool left = false;
  bool right = false;
  bool jump = false;
  bool stomp = false;
  bool dash_left = false;
  bool dash_right = false;
  bool charge = false;
};

#endif
