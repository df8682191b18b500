// A player who mashes the keyboard: each frame it may press or let go of one of its player's
// keys at random. The yardstick the computer opponent is measured against.
#ifndef POUNCE_KEY_MASHER_H
#define POUNCE_KEY_MASHER_H

#include "character/PlayerKeys.h"
#include "cpu/Controller.h"
#include "df/Random.h"

class KeyMasher : public Controller {
 public:
  KeyMasher(int player, unsigned int seed);
  int player() const override;
  void play(const FieldView& field, std::vector<KeyPress>& out) override;
  void letGo(std::vector<KeyPress>& out) override;

 private:
  static const int KEYS = 8;
  int m_player;
  df::Keyboard::Key m_keys[KEYS];
  bool m_down[KEYS];
  df::Random m_random;
};

#endif
