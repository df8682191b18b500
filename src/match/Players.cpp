// The player word, the player's sprites and the respawn points, worked out in one place so the
// match set-up, the respawn marker and every per-player label agree.
#include "match/Players.h"

#include "df/ResourceManager.h"
#include "df/WorldManager.h"

const char* playerWord(int player) {
  if (player == 1) return "one";
  if (player == 2) return "two";
  return nullptr;
}

df::Sprite* playerSprite(int player, const std::string& what) {
  const char* word = playerWord(player);
  if (word == nullptr) return nullptr;
  return df::ResourceManager::getInstance().getSprite(std::string(word) + "_" + what);
}

bool respawnPoint(int player, df::Vector& point) {
  if (playerWord(player) == nullptr) return false;
  const float width = df::WorldManager::getInstance().getBoundary().getHorizontal();
  point = df::Vector(player == 1 ? width / 2 - 10 : width / 2 + 10, 5);
  return true;
}
