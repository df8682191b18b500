// The resource catalogue: every label loads from a complete data folder, labels are exact,
// each sound has its own voice per player, and a game with no data at all still runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "df/GameManager.h"
#include "df/Music.h"
#include "df/ResourceManager.h"
#include "df/Sound.h"
#include "df/Sprite.h"
#include "flow/GameStart.h"
#include "app/Startup.h"

using testsupport::GameWorld;
using testsupport::GameWorldOptions;

namespace {

// Checks the game's loaded sprites, sounds and music against lists of files and labels spelt out
// here, and then runs the game with no resources. Each test starts its own GameWorld, whose
// options choose the data folder's contents before the engine comes up, and then asks the
// ResourceManager singleton for labels. The sprite and sound lists serve several tests, and the
// order of the sound names also matters where the log is compared. The closing tests use the same
// GameWorld to step frames and send keys.
struct Resource {
  std::string file;
  std::string label;
};

// The catalogue as a player of the game sees it, written out independently of the loader.
std::vector<Resource> spriteCatalogue() {
  std::vector<Resource> result;
  // Two players, two facings and nine poses make 36 sprites. With four more for each player and
  // three shared ones the list comes to 47.
  const char* poses[] = {"standing", "standing_disabled", "wall",    "falling",         "jumping",
                         "stomping", "running",           "running_disabled", "firing"};
  // The loop variables are std::string rather than const char*, because the + below has to join
  // text and two pointers cannot be added.
  for (std::string player : {"one", "two"}) {
    for (std::string facing : {"right", "left"}) {
      for (std::string pose : poses) {
        std::string label = player + "_character_" + facing + "_" + pose;
        // The label is also the stem of the file name: "one_character_right_wall" comes from
        // sprites/one/one_character_right_wall-spr.txt.
        result.push_back({"sprites/" + player + "/" + label + "-spr.txt", label});
      }
    }
  }
  for (std::string player : {"one", "two"}) {
    result.push_back({"sprites/" + player + "_laser-spr.txt", player + "_laser"});
    result.push_back({"sprites/" + player + "_respawn-spr.txt", player + "_respawn"});
    // The death effect lies in the player's own folder, unlike the other three sprites in this
    // loop.
    result.push_back({"sprites/" + player + "/" + player + "_deatheffect-spr.txt", player + "_deatheffect"});
    result.push_back({"sprites/" + player + "_gameover-spr.txt", player + "_gameover"});
  }
  result.push_back({"sprites/terrain_simple-spr.txt", "terrain_simple"});
  result.push_back({"sprites/terrain_wall-spr.txt", "terrain_wall"});
  result.push_back({"sprites/gamestart-spr.txt", "gamestart"});
  return result;
}

// Gives 11 + 3 + 7 = 21 names without their player prefix. Keep them in the loader's order, since
// the log comparison walks this list as it stands.
std::vector<std::string> soundNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 11; i++) names.push_back("meow_" + std::to_string(i));
  for (int i = 1; i <= 3; i++) names.push_back("jump_" + std::to_string(i));
  for (const char* name : {"dash_1", "dash_2", "stomp_1", "death_1", "charge_1", "laser_1", "hit_1"}) {
    names.push_back(name);
  }
  return names;
}

// Counts the regular files below folder whose path ends in suffix. It goes into subfolders because
// the pose sprites lie one level down, and the iterator throws if folder does not exist.
int countFiles(const std::string& folder, const std::string& suffix) {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = entry.path().string();
    // The length test has to come first: for a name shorter than the suffix the subtraction would
    // wrap round and compare would throw std::out_of_range.
    if (entry.is_regular_file() && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      count++;
    }
  }
  return count;
}

}  // namespace

TEST(Catalogue, EveryLabelOfACompleteDataFolderLoads) {
  GameWorld game;
  // Stops the test at once if the engine is not up, since the lookups below would then say nothing
  // about the catalogue.
  ASSERT_TRUE(game.started());
  df::ResourceManager& resources = df::ResourceManager::getInstance();

  // The fixture holds exactly the catalogue's files, so every one of them must load.
  EXPECT_EQ(countFiles(game.dir().path() + "/sprites", "-spr.txt"), 47);
  // The 21 sound files and the two pieces of music.
  EXPECT_EQ(countFiles(game.dir().path() + "/sounds", ".ogg"), 23);

  int sprites = 0;
  for (const Resource& sprite : spriteCatalogue()) {
    df::Sprite* p_sprite = resources.getSprite(sprite.label);
    EXPECT_NE(p_sprite, nullptr) << sprite.label;
    // EXPECT_NE lets the test carry on after a failure, so the pointer still needs a check before
    // it is used.
    if (p_sprite) {
      sprites++;
      EXPECT_EQ(p_sprite->getLabel(), sprite.label);
    }
  }
  EXPECT_EQ(sprites, 47);

  int sounds = 0;
  for (const std::string& name : soundNames()) {
    for (std::string prefix : {"one_", "two_"}) {
      df::Sound* p_sound = resources.getSound(prefix + name);
      EXPECT_NE(p_sound, nullptr) << prefix + name;
      if (p_sound) sounds++;
    }
  }
  // Each of the 21 sounds is loaded twice, once under each player's prefix.
  EXPECT_EQ(sounds, 42);

  // The music labels contain a space, where their file names have an underscore.
  EXPECT_NE(resources.getMusic("title music"), nullptr);
  EXPECT_NE(resources.getMusic("bgm music"), nullptr);
}

TEST(Catalogue, FixtureFramesAreTheOnesTheTestsRelyOn) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  // The numbers are frame count, width and height, so one_laser has 3 frames of 40 columns by 1
  // row. A change to a fixture sprite's size has to be matched here.
  struct Expected {
    const char* label;
    int frames, width, height;
  } table[] = {
      {"one_laser", 3, 40, 1},      {"two_laser", 3, 40, 1},       {"one_respawn", 4, 3, 3},
      {"two_deatheffect", 3, 5, 3}, {"terrain_simple", 1, 10, 2},  {"terrain_wall", 1, 2, 14},
      {"one_gameover", 2, 9, 3},    {"gamestart", 2, 11, 3},       {"two_character_left_running", 2, 7, 8},
  };
  for (const Expected& row : table) {
    df::Sprite* p_sprite = resources.getSprite(row.label);
    // Asserted rather than expected, because the next lines use the pointer.
    ASSERT_NE(p_sprite, nullptr) << row.label;
    EXPECT_EQ(p_sprite->getFrameCount(), row.frames) << row.label;
    EXPECT_EQ(p_sprite->getWidth(), row.width) << row.label;
    EXPECT_EQ(p_sprite->getHeight(), row.height) << row.label;
  }
}

TEST(Catalogue, LoadsEveryFileUnderItsLabelInCatalogueOrder) {
  // Loading the catalogue a second time finds every label taken; the engine then names the
  // file and the label it was asked for, so the log shows each pair in the loader's order.
  GameWorld game;
  ASSERT_TRUE(game.started());
  // Each load now fails and logs one line. The full comparison below also requires the first round
  // to have logged no line of this kind, since an extra one would lengthen the list.
  loadResources();

  std::vector<std::string> expected;
  // Builds the whole message, so a file paired with the wrong label fails even when both exist in
  // the catalogue.
  auto add = [&expected](const char* kind, const std::string& file, const std::string& label) {
    expected.push_back(std::string("ResourceManager::load") + kind + "(): cannot load '" + file +
                       "': label '" + label + "' is already in use");
  };
  // Firing is left out of this list because the loader takes both firing sprites after the other
  // poses of both facings. That is why spriteCatalogue, with firing inside each facing, cannot be
  // reused here.
  const char* poses[] = {"standing", "standing_disabled", "wall",    "falling",
                         "jumping",  "stomping",          "running", "running_disabled"};
  for (std::string player : {"one", "two"}) {
    // Captures the loop's player by reference, which is fine only because the lambda is not used
    // beyond this round.
    auto character = [&](const std::string& facing, const std::string& pose) {
      std::string label = player + "_character_" + facing + "_" + pose;
      add("Sprite", "sprites/" + player + "/" + label + "-spr.txt", label);
    };
    for (const char* pose : poses) character("right", pose);
    for (const char* pose : poses) character("left", pose);
    character("right", "firing");
    character("left", "firing");
  }
  const char* others[][2] = {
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
  for (const auto& other : others) add("Sprite", other[0], other[1]);
  for (const std::string& name : soundNames()) {
    // One file is loaded under two labels, and the two entries stand next to each other in the
    // log: one_ first, then two_.
    add("Sound", "sounds/" + name + ".ogg", "one_" + name);
    add("Sound", "sounds/" + name + ".ogg", "two_" + name);
  }
  add("Music", "sounds/title_music.ogg", "title music");
  add("Music", "sounds/bgm_music.ogg", "bgm music");

  std::vector<std::string> logged;
  std::istringstream in(game.log());
  std::string line;
  while (std::getline(in, line)) {
    // Cuts off whatever the log puts in front of the message, so only the message is compared.
    size_t at = line.find("ResourceManager::load");
    if (at != std::string::npos) logged.push_back(line.substr(at));
  }
  // Checks the hand-written list first: 47 sprites, 42 sound labels and 2 pieces of music make 91
  // lines.
  ASSERT_EQ(expected.size(), 47u + 42u + 2u);
  EXPECT_EQ(logged, expected);
}

TEST(Catalogue, AFailedLoadDoesNotStopTheOnesAfterIt) {
  // The very first sprite and the first sound are missing; everything after them still loads.
  GameWorldOptions options;
  // Removing one sound file takes away two labels, one_meow_1 and two_meow_1.
  options.remove = {"sprites/one/one_character_right_standing-spr.txt", "sounds/meow_1.ogg"};
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  for (const Resource& sprite : spriteCatalogue()) {
    bool missing = sprite.label == "one_character_right_standing";
    // Comparing two truth values checks both directions: the removed sprite must be null and each
    // other one must not.
    EXPECT_EQ(resources.getSprite(sprite.label) == nullptr, missing) << sprite.label;
  }
  for (const std::string& name : soundNames()) {
    for (std::string prefix : {"one_", "two_"}) {
      EXPECT_EQ(resources.getSound(prefix + name) == nullptr, name == "meow_1") << prefix + name;
    }
  }
  EXPECT_NE(resources.getMusic("bgm music"), nullptr);
}

TEST(Catalogue, EachSoundHasOneVoicePerPlayer) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  df::Sound* p_one = resources.getSound("one_meow_1");
  df::Sound* p_two = resources.getSound("two_meow_1");
  ASSERT_NE(p_one, nullptr);
  ASSERT_NE(p_two, nullptr);
  // Both labels come from the same file, yet they must be separate objects, so that one player's
  // sound does not cut off the other's.
  EXPECT_NE(p_one, p_two);
  EXPECT_EQ(p_one->getLabel(), "one_meow_1");
  EXPECT_EQ(p_two->getLabel(), "two_meow_1");

  // Both are started before either is checked, so the second play must have left the first one
  // sounding.
  p_two->play(false);
  p_one->play(false);
  EXPECT_TRUE(game.parts().audio->isSounding("two_meow_1"));
  EXPECT_TRUE(game.parts().audio->isSounding("one_meow_1"));
}

TEST(Catalogue, LabelsAreCaseSensitive) {
  GameWorld game;
  ASSERT_TRUE(game.started());
  df::ResourceManager& resources = df::ResourceManager::getInstance();
  for (const char* label : {"One_laser", "ONE_LASER", "terrain_Simple", "Gamestart"}) {
    EXPECT_EQ(resources.getSprite(label), nullptr) << label;
  }
  for (const char* label : {"One_meow_1", "one_Meow_1", "TWO_HIT_1"}) {
    EXPECT_EQ(resources.getSound(label), nullptr) << label;
  }
  // The last entry is the stem of the music's file name, which is not a label either.
  for (const char* label : {"Title music", "bgm Music", "title_music"}) {
    EXPECT_EQ(resources.getMusic(label), nullptr) << label;
  }
  // The exact labels are there, so the misses above are about case only.
  EXPECT_NE(resources.getSprite("one_laser"), nullptr);
  EXPECT_NE(resources.getSound("one_meow_1"), nullptr);
  EXPECT_NE(resources.getMusic("title music"), nullptr);
}

TEST(Catalogue, WithEveryResourceMissingTheTitleScreenStillWorks) {
  GameWorldOptions options;
  options.fixture = "";
  options.populate = true;
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  // static_cast checks nothing at run time, so the type name asked for must belong to this class.
  GameStart* p_title = static_cast<GameStart*>(game.only("GameStart"));
  ASSERT_NE(p_title, nullptr);
  // The missing sprite is reported once, and the object is still built.
  EXPECT_EQ(game.logCount("GameStart::GameStart(): Warning! Sprite 'gamestart' not found"), 1);
  // With no files both pointers stay null, so starting a match below also shows that the title
  // screen copes without music.
  EXPECT_EQ(p_title->title_music, nullptr);
  EXPECT_EQ(p_title->bgm_music, nullptr);

  game.step(2);
  // F1 starts the match. The frames stepped before it let the title screen run first, and those
  // after it give the key time to take effect.
  game.tap(df::Keyboard::F1);
  game.step(3);
  EXPECT_EQ(game.objectsOfType("Terrain_Platform").size(), 7u);
  EXPECT_EQ(game.objectsOfType("Terrain_Wall").size(), 2u);
  // The title object is switched off rather than deleted when the match starts, so the pointer can
  // still be used here.
  EXPECT_FALSE(p_title->isActive());
  EXPECT_TRUE(game.audio().empty());
  EXPECT_FALSE(df::GameManager::getInstance().getGameOver());
}

TEST(Catalogue, WithEveryResourceMissingF3StillQuits) {
  GameWorldOptions options;
  options.fixture = "";
  options.populate = true;
  GameWorld game(options);
  ASSERT_TRUE(game.started());
  game.step(1);
  // Checked before the key goes down, so that the game over seen afterwards can be put down to F3.
  EXPECT_FALSE(df::GameManager::getInstance().getGameOver());
  game.press(df::Keyboard::F3);
  // The key is only acted on when a frame runs, and one frame must be enough.
  game.step(1);
  EXPECT_TRUE(df::GameManager::getInstance().getGameOver());
}
