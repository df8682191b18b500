// Building the arena for a match: seven platforms, two walls, both cats facing each other,
// the two score displays; then the title screen goes inactive and the match music starts.
#include "arena/Terrain.h"
#include "character/Character.h"
#include "df/Music.h"
#include "df/WorldManager.h"
#include "flow/GameStart.h"
#include "match/Players.h"
#include "flow/Points.h"

void GameStart::start() {

  const int platform_count = 7;
  Terrain* platforms[platform_count];
  for (int i = 0; i < platform_count; i++) platforms[i] = new Terrain();
  Terrain* left_wall = new Terrain("wall");
  Terrain* right_wall = new Terrain("wall");
  for (int i = 0; i < platform_count; i++) platforms[i]->setPosition(df::Vector(10.0f * (i + 1), 20));
  left_wall->setPosition(df::Vector(4, 12));
  right_wall->setPosition(df::Vector(76, 12));

  Character* one = new Character();
  one->player = 1;
  Character* two = new Character();
  two->player = 2;
  df::Vector one_start, two_start;
  respawnPoint(1, one_start);
  respawnPoint(2, two_start);
  one->setPosition(one_start);
  two->setPosition(two_start);
  two->faceLeft();

  setActive(false);

  Points* one_points = new Points(1);
  Points* two_points = new Points(2);
  one_points->setPlayer(1);
  two_points->setPlayer(2);

  if (title_music) title_music->pause();
  playBgmMusic();
}
