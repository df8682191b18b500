// The title screen: the title picture and music, F1 to start a match, F3 to quit.
// It stays in the world, inactive during a match, and owns the two pieces of music.
#ifndef POUNCE_GAME_START_H
#define POUNCE_GAME_START_H

#include "match/CpuLevel.h"
#include "match/Seat.h"
#include "df/ViewObject.h"

namespace df {
class Music;
}

class GameStart : public df::ViewObject {
 public:
  GameStart();
  ~GameStart() override;
  int eventHandler(const df::Event* p_e) override;
  int draw() override;

  void start();  // builds the arena and starts a match
  // Starts a match with these players at the cats; a computer's level shows by its score.
  void startWith(const Seat& one, const Seat& two);
  // F2: the seats F1 uses when one of them is the computer's, else the computer as player two.
  void startAgainstComputer();
  // The demo: the computer against itself, under a "press any key" line.
  void startDemo();
  // Ends the match now, without a game-over screen; called once a frame until it returns true,
  // which it does once nothing of the match is left and the title screen is back.
  bool clearMatch();
  // Blanks the title's "F2  vs computer" where the screen shows it, for sessions that have no seat
  // for the computer (online play and watching it); the title's own picture carries the offer.
  static void coverComputerOffer();
  void playTitleMusic();
  void playBgmMusic();
  void stopBgmMusic();
  // Its fields and the display's, all for the checksum only: the trace shows the title screen
  // with the engine's fields alone.
  void fields(df::FieldSink& sink) const;

  df::Music* title_music;
  df::Music* bgm_music;

  Seat seats[3];       // who plays each player in a match F1 starts; [0] unused
  CpuLevel cpu_level;  // the computer's level in a match F2 starts
  Seat playing[3];     // who plays each player in the match now on
  bool demo_enabled;   // a long idle on this screen starts the demo (off while playing online)
  bool demo_running;   // the match now on is the demo
};

#endif
