// The title screen: the title picture and music, F1 to start a match, F3 to quit.
// It stays in the world, inactive during a match, and owns the two pieces of music.
#ifndef POUNCE_GAME_START_H
#define POUNCE_GAME_START_H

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
  void playTitleMusic();
  void playBgmMusic();
  void stopBgmMusic();

  df::Music* title_music;
  df::Music* bgm_music;
};

#endif
