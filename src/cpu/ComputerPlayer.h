// The computer opponent for one player: each frame it looks at the field (the other cat as it
// was a reaction time ago), chooses what to do and plays it on that player's keys.
#ifndef POUNCE_COMPUTER_PLAYER_H
#define POUNCE_COMPUTER_PLAYER_H

#include "cpu/Controller.h"
#include "cpu/Lapse.h"
#include "cpu/ReactionReader.h"
#include "match/CpuLevel.h"
#include "cpu/KeyHands.h"
#include "cpu/KeyIntent.h"
#include "cpu/MoveCounts.h"
#include "df/Random.h"

class ComputerPlayer : public Controller {
 public:
  // Its own random numbers start from `seed`; it never draws from the game's.
  ComputerPlayer(int player, CpuLevel level, unsigned int seed);
  int player() const override;
  CpuLevel level() const;
  void play(const FieldView& field, std::vector<KeyPress>& out) override;
  void letGo(std::vector<KeyPress>& out) override;
  const MoveCounts& moves() const;
  // It plays this frame with a weaker level's numbers, down to a slow opponent (hard only).
  bool playingDown() const;

 private:
  static const int HISTORY = 32;  // frames of the other cat remembered, more than any reaction time
  static const int WILD_SHOTS_KEPT = 3;       // shots at nothing remembered ...
  static const long WILD_SHOTS_FRAMES = 450;  // ... and the frames they come within from a cat firing at random

  KeyIntent decide(const FieldView& field, const CatView& me);
  const CatView& seenOther() const;
  long seenIndex() const;
  bool settled() const;
  bool bouncesInPlace() const;
  void countBounces(const CatView& seen, const CatView& before);
  // Frames the other cat has been seen charging, or stunned, in the picture it sees now.
  int chargeAge() const;
  int stunAge() const;
  // The other cat can shoot (it clings to a wall, charges or fires) and is not stunned.
  bool isTurret(const CatView& other) const;
  bool atWall(const FieldView& field, const CatView& other) const;
  bool boxedIn(const FieldView& field, const CatView& me, const CatView& other) const;
  float dangerReach(const CatView& other) const;
  void steadyHands(KeyIntent& in);
  bool playAgainstTurret(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other, float ox,
                         float oy);
  bool breakAway(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other);
  bool squeezeOut(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other);
  bool chance(int percent);
  bool firesWildly() const;
  float roomOn(const FieldView& field, const CatView& me, int side) const;

  void flee(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other, float ox);
  void dodgeAbove(KeyIntent& in, const FieldView& field, const CatView& me, float ox);
  void dodgeLaser(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other,
                  float ox, float oy);
  void playOnWall(KeyIntent& in, const CatView& me, float ox, float oy);
  void playInAir(KeyIntent& in, const CatView& me, const CatView& other, float ox, float oy);
  void playOnGround(KeyIntent& in, const FieldView& field, const CatView& me, const CatView& other,
                    float ox, float oy);
  bool laserAhead(const FieldView& field, const CatView& me, int side) const;
  bool ownLaserOut(const FieldView& field) const;
  void keepOffOther(KeyIntent& in, const CatView& other, const CatView& me) const;
  void keepClearOfDrop(KeyIntent& in, const FieldView& field, const CatView& other, const CatView& me) const;

  int m_player;
  CpuLevel m_level;
  ReactionReader m_reader;  // how late the other cat answers a dive coming
  Lapse m_lapse;
  LevelTuning m_tuning;  // the numbers it plays with this frame: its level's, or easy's when playing down
  df::Random m_random;
  KeyHands m_hands;
  MoveCounts m_moves;

  CatView m_history[HISTORY];  // the other cat, one entry a frame
  int m_charge_age[HISTORY];   // frames it had been charging by then, counted by watching it
  int m_stun_age[HISTORY];     // frames it had worn the stun face by then
  long m_seen_frames;
  int m_think_in;              // frames until the next fresh choice
  KeyIntent m_kept;            // direction keys kept between choices
  float m_error_x, m_error_y;  // how wrong it is about the other cat, drawn at each choice
  int m_last_state;
  bool m_above_episode, m_above_dodge;  // a cat above: noticed, and whether it moves away
  bool m_laser_episode, m_laser_dodge;  // a laser coming: noticed, and whether it moves away
  int m_wall_plan;             // frames left of heading for a wall to jump from
  int m_wall_wait;             // frames spent clinging
  float m_last_x, m_last_y;
  int m_still_frames;          // frames without moving, outside a laser's firing
  int m_unstick;               // frames left of trying another way out of a standstill
  int m_unstick_side;
  int m_flee_side;             // the way it runs while stunned; 0 before it has chosen
  int m_near_frames;           // frames close by the other cat without either being knocked out
  int m_rest_frames;           // frames the other cat has rested on its head
  int m_held_frames;           // frames in a row close by the other cat, through its tries to get away
  int m_squeeze;               // frames left of crawling out from between a wall and the other cat
  float m_squeeze_from;        // where the crawl began
  int m_back_off;              // frames left of getting away from the other cat
  int m_back_side;
  int m_last_dir;              // the direction key it held last frame: -1, 0 or 1
  int m_turns;                 // frames in a row it turned about
  bool m_was_stunned;          // its own cat wore the stun face when it last decided
  long m_wild_shots[WILD_SHOTS_KEPT];  // frames of the other cat's last shots fired away from it; -1 none
  int m_wild_next;                     // where the next one goes: the oldest kept
  int m_bounces;                       // the other cat's jumps in a row from one column ...
  float m_bounce_x;                    // ... this one
};

#endif
