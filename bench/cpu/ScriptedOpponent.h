// A scripted player the computer is measured against: it plays its cat through its player's keys
// from what it sees, late by a reaction time, off by a sight error, and missing some presses.
#ifndef POUNCE_BENCH_SCRIPTED_OPPONENT_H
#define POUNCE_BENCH_SCRIPTED_OPPONENT_H

#include <string>

#include "cpu/Controller.h"
#include "cpu/KeyHands.h"
#include "df/Random.h"

enum class Script {
  STILL,       // never touches a key
  JUMPER,      // only jumps, whenever it can
  CLING_HIGH,  // jumps at a wall, clings to it high up and fires for ever
  CLING_LOW,   // runs into a wall, clings to its foot and fires for ever
  NOVICE,      // plays to win: sees 300 ms late, +-3 cells off, drops 8% of its presses
  HUMAN,       // plays to win: sees 200 to 260 ms late, +-2 cells off
  PERFECT,     // plays to win: sees at once and exactly
};

const char* scriptName(Script script);

class ScriptedOpponent : public Controller {
 public:
  ScriptedOpponent(int player, Script script, unsigned int seed);
  int player() const override;
  void play(const FieldView& field, std::vector<KeyPress>& out) override;
  void letGo(std::vector<KeyPress>& out) override;

 private:
  static const int HISTORY = 16;  // frames remembered, more than any reaction time

  // The field as this player sees it now: late, with its error on the other cat.
  FieldView seen();
  bool chance(int percent);
  KeyIntent cling(const CatView& me, bool high) const;
  KeyIntent fight(const FieldView& field, const CatView& me, const CatView& other);

  int m_player;
  Script m_script;
  df::Random m_random;
  KeyHands m_hands;
  FieldView m_history[HISTORY];
  long m_frames;
  int m_delay;                 // frames late it sees, drawn now and then
  float m_error_x, m_error_y;  // how far off it sees the other cat, drawn now and then
  int m_glance_in;             // frames until the delay and error are drawn again
  int m_drop_percent;
  KeyIntent m_last;
  int m_charge_seen;           // frames it has seen the other cat charging
  int m_dash_rest;             // frames before it dashes again
  int m_flee_side;             // the way it runs while stunned; 0 before it has chosen
  long m_last_seen;            // the frame of the picture it saw last
};

#endif
