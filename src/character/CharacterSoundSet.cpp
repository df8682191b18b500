// The cat's sound set: builds the label of the wanted sound for this cat's player,
// picking a random variant where there are several, and finds it in the catalogue.
#include <string>

#include "character/Character.h"
#include "df/GameManager.h"
#include "df/Random.h"
#include "df/ResourceManager.h"
#include "df/Sound.h"
#include "match/Players.h"

df::Sound* Character::pickSound(int action) {
  const char* word = playerWord(player);
  if (word == nullptr) return nullptr;

  // Three draws on every request, whatever is wanted, so the variants heard depend on
  // how many requests came before.
  df::Random& random = df::GameManager::getInstance().getRandom();
  const int meow = random.next() % 11;
  const int jump = random.next() % 3;
  const int dash = random.next() % 2;

  std::string kind;
  int variant = 1;
  switch (action) {
    case SOUND_JUMP:
      kind = "jump";
      variant = jump + 1;
      break;
    case SOUND_STOMP:
      kind = "stomp";
      break;
    case SOUND_DASH:
      kind = "dash";
      variant = dash + 1;
      break;
    case SOUND_DEATH:
      kind = "death";
      break;
    case SOUND_LASER:
      kind = "laser";
      break;
    case SOUND_CHARGE:
      kind = "charge";
      break;
    case SOUND_MEOW:
      kind = "meow";
      variant = meow + 1;
      break;
    default:
      return nullptr;
  }
  const std::string label = std::string(word) + "_" + kind + "_" + std::to_string(variant);
  return df::ResourceManager::getInstance().getSound(label);
}
