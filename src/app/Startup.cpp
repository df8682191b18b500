// The resource catalogue, loaded under the labels the rest of the game asks for,
// and the first object of the world, the title screen.
#include "app/Startup.h"

#include <string>
#include <utility>
#include <vector>

#include "character/PlayerKeys.h"
#include "df/Locations.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"
#include "flow/GameStart.h"
#include "flow/PauseControl.h"
#include "match/Players.h"

namespace {

// Poses loaded for both facings, right then left; "firing" follows for right, then left.
const char* const POSES[] = {"standing", "standing_disabled", "wall",    "falling",
                             "jumping",  "stomping",          "running", "running_disabled"};
const char* const FACINGS[] = {"right", "left"};

struct Entry {
  const char* file;
  const char* label;
};

const Entry OTHER_SPRITES[] = {
    {"sprites/one_laser-spr.txt", "one_laser"},
    {"sprites/two_laser-spr.txt", "two_laser"},
    {"sprites/one_respawn-spr.txt", "one_respawn"},
    {"sprites/two_respawn-spr.txt", "two_respawn"},
    {"sprites/terrain_simple-spr.txt", "terrain_simple"},
    {"sprites/terrain_wall-spr.txt", "terrain_wall"},
    {"sprites/gamestart-spr.txt", "gamestart"},
    {"sprites/one/one_deatheffect-spr.txt", "one_deatheffect"},
    {"sprites/two/two_deatheffect-spr.txt", "two_deatheffect"},
    {"sprites/one_gameover-spr.txt", "one_gameover"},
    {"sprites/two_gameover-spr.txt", "two_gameover"},
};

const char* const SOUNDS[] = {"meow_1",  "meow_2",  "meow_3", "meow_4", "meow_5",   "meow_6",
                              "meow_7",  "meow_8",  "meow_9", "meow_10", "meow_11", "jump_1",
                              "jump_2",  "jump_3",  "dash_1", "dash_2", "stomp_1",  "death_1",
                              "charge_1", "laser_1", "hit_1"};

// Every sprite of the catalogue as (file, label), in load order: both players' cats, all poses
// for both facings, then firing; then the other sprites.
std::vector<std::pair<std::string, std::string>> spriteCatalogue() {
  std::vector<std::pair<std::string, std::string>> sprites;
  auto addCharacter = [&](const std::string& player, const std::string& facing, const std::string& pose) {
    std::string label = player + "_character_" + facing + "_" + pose;
    sprites.emplace_back("sprites/" + player + "/" + label + "-spr.txt", label);
  };
  for (int number : {1, 2}) {
    const char* player = playerWord(number);
    for (const char* facing : FACINGS) {
      for (const char* pose : POSES) addCharacter(player, facing, pose);
    }
    addCharacter(player, "right", "firing");
    addCharacter(player, "left", "firing");
  }
  for (const Entry& sprite : OTHER_SPRITES) sprites.emplace_back(sprite.file, sprite.label);
  return sprites;
}

}  // namespace

df::Config configDefaults() {
  df::Config defaults;
  defaults.window_title = "Pounce";
  defaults.keys_one = defaultKeys(1);
  defaults.keys_two = defaultKeys(2);
  return defaults;
}

void loadResources() {
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  const df::Locations& places = df::Locations::current();

  // A file that fails to load is simply absent; the engine logs why. What did load is counted
  // for the one line that says where the data came from.
  int sprites = 0;
  for (const auto& sprite : spriteCatalogue()) {
    sprites += resources.loadSprite(places.dataPath(sprite.first), sprite.second) == 0;
  }

  // Each sound twice, so both players' cats have their own voice for it.
  int sounds = 0;
  for (const char* name : SOUNDS) {
    std::string file = places.dataPath(std::string("sounds/") + name + ".ogg");
    for (int player = 1; player <= 2; ++player) {
      sounds += resources.loadSound(file, std::string(playerWord(player)) + "_" + name) == 0;
    }
  }

  int music = 0;
  music += resources.loadMusic(places.dataPath("sounds/title_music.ogg"), "title music") == 0;
  music += resources.loadMusic(places.dataPath("sounds/bgm_music.ogg"), "bgm music") == 0;

  const std::string from = places.data_folder.empty() ? "the working folder" : places.data_folder;
  df::LogManager::getInstance().writeLog("loadResources(): %d sprites, %d sounds and %d music loaded from %s",
                                         sprites, sounds, music, from.c_str());
}

bool noSpriteLoaded() {
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  for (const auto& sprite : spriteCatalogue()) {
    if (resources.getSprite(sprite.second) != nullptr) return false;
  }
  return true;
}

GameStart* populateWorld() {
  GameStart* p_title = new GameStart();
  pause_control::install();
  return p_title;
}
