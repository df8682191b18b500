// Records the benchmark's frames: the engine on the headless front end, the game's catalogue
// and title screen, 300 idle title frames, F1, then 3000 frames of random keys for both cats.
#include "RecordedMatch.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "df/Config.h"
#include "df/GameManager.h"
#include "df/Keyboard.h"
#include "app/Startup.h"
#include "headless/HeadlessFrontEnd.h"

namespace benchdata {

namespace {

const int TITLE_FRAMES = 300;
const int MATCH_FRAMES = 3000;
const unsigned int GAME_SEED = 4;
const unsigned int KEY_SEED = 2026;

// Both players' keys; each frame every key changes with a small chance, so that cats run,
// jump, dash, stomp and fire much of the time, as in a busy match.
const df::Keyboard::Key PLAYER_KEYS[] = {
    df::Keyboard::W, df::Keyboard::A, df::Keyboard::S, df::Keyboard::D, df::Keyboard::Q,
    df::Keyboard::E, df::Keyboard::F, df::Keyboard::I, df::Keyboard::J, df::Keyboard::K,
    df::Keyboard::L, df::Keyboard::U, df::Keyboard::O, df::Keyboard::H};

RecordedGame record() {
  namespace fs = std::filesystem;
  RecordedGame game_frames;
  fs::path previous = fs::current_path();
  fs::path folder = fs::temp_directory_path() / ("pounce-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::create_directory_symlink(fs::path(POUNCE_SOURCE_DIR) / "sprites", folder / "sprites");
  fs::create_directory_symlink(fs::path(POUNCE_SOURCE_DIR) / "sounds", folder / "sounds");
  fs::current_path(folder);

  df::Config config;
  config.has_random_seed = true;
  config.random_seed = GAME_SEED;
  df::HeadlessParts parts{};
  df::GameManager& game = df::GameManager::getInstance();
  if (game.startUp(config, df::makeHeadlessFrontEnd(&parts)) != 0) std::abort();
  loadResources();
  populateWorld();

  for (int i = 0; i < TITLE_FRAMES; ++i) {
    game.step();
    game_frames.title.push_back(parts.screen->lastFrame());
  }
  parts.keys->press(df::Keyboard::F1);
  game.step();
  parts.keys->release(df::Keyboard::F1);
  std::mt19937 random(KEY_SEED);
  std::uniform_int_distribution<int> chance(0, 99);
  bool down[sizeof PLAYER_KEYS / sizeof PLAYER_KEYS[0]] = {};
  for (int i = 0; i < MATCH_FRAMES && !game.getGameOver(); ++i) {
    for (size_t k = 0; k < sizeof PLAYER_KEYS / sizeof PLAYER_KEYS[0]; ++k) {
      if (chance(random) >= 8) continue;
      down[k] = !down[k];
      if (down[k]) {
        parts.keys->press(PLAYER_KEYS[k]);
      } else {
        parts.keys->release(PLAYER_KEYS[k]);
      }
    }
    game.step();
    game_frames.match.push_back(parts.screen->lastFrame());
  }
  game.shutDown();

  fs::current_path(previous);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return game_frames;
}

}  // namespace

const RecordedGame& recordedGame() {
  static const RecordedGame game = record();
  return game;
}

std::vector<df::CellGrid> monochrome(const std::vector<df::CellGrid>& frames) {
  std::vector<df::CellGrid> plain;
  for (const df::CellGrid& frame : frames) {
    df::CellGrid copy = frame;
    for (int y = 0; y < copy.getHeight(); ++y) {
      for (int x = 0; x < copy.getWidth(); ++x) {
        copy.set(x, y, df::Cell{copy.get(x, y).ch, df::WHITE});
      }
    }
    plain.push_back(copy);
  }
  return plain;
}

}  // namespace benchdata
