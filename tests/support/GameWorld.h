// A whole headless game for one test: a fresh working folder holding a copy of a fixture data
// folder, the engine started on the headless front end, the catalogue loaded, and helpers to drive it.
#ifndef POUNCE_TEST_GAME_WORLD_H
#define POUNCE_TEST_GAME_WORLD_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "df/Config.h"
#include "df/Keyboard.h"
#include "df/Object.h"
#include "df/ObjectList.h"
#include "headless/HeadlessFrontEnd.h"

namespace testsupport {

struct GameWorldOptions {
  // Folder under tests/fixtures copied into the working folder; empty copies nothing.
  std::string fixture = "game";
  // Paths (relative to the working folder) removed after the copy, e.g. "sprites/one_laser-spr.txt".
  std::vector<std::string> remove;
  // Files written after the copy: (relative path, content).
  std::vector<std::pair<std::string, std::string>> write;
  // Engine settings; the constructor forces the headless front end and a fixed seed.
  df::Config config;
  bool load_resources = true;   // run loadResources() after start-up
  bool populate = false;        // run populateWorld() after loading
  // When set, the headless front end passes through it before the engine starts
  // (to put another audio output or key source in front of the headless ones).
  std::function<df::FrontEnd(df::FrontEnd)> wrap_front_end;

  // The game as it starts: resources loaded and the title screen up.
  static GameWorldOptions title() {
    GameWorldOptions options;
    options.populate = true;
    return options;
  }
  // The title screen on copies of the committed sprites/ and sounds/ instead of a fixture.
  static GameWorldOptions realData();
};

class GameWorld {
 public:
  explicit GameWorld(GameWorldOptions options = GameWorldOptions());
  ~GameWorld();  // shuts the engine down, then the working folder goes
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  bool started() const;      // GameManager::startUp succeeded
  // Shuts the engine down now (the destructor then leaves it alone).
  void shutDown();
  const TempDir& dir() const;

  // Runs n whole frames (input, update, drawing, step).
  void step(int n = 1);
  long frame() const;  // GameManager::getStepCount(): the number of the last frame run

  // Key presses and releases delivered in the input phase of the next frame run.
  void press(df::Keyboard::Key key);
  void release(df::Keyboard::Key key);
  // Press at the next frame, release at the one after it.
  void tap(df::Keyboard::Key key);
  // Presses and releases in the input phase of a given frame (frames count from 1).
  void pressAt(long frame, df::Keyboard::Key key);
  void releaseAt(long frame, df::Keyboard::Key key);

  // Objects of the world in creation order, active and inactive ones.
  std::vector<df::Object*> objects() const;
  std::vector<df::Object*> objectsOfType(const std::string& type) const;
  template <class T>
  std::vector<T*> all(const std::string& type) const {
    std::vector<T*> result;
    for (df::Object* p_o : objectsOfType(type)) result.push_back(static_cast<T*>(p_o));
    return result;
  }
  // The one object of that type; nullptr when there is none or more than one.
  df::Object* only(const std::string& type) const;

  // The whole log file, and the number of lines that end with the given text.
  std::string log() const;
  int logCount(const std::string& line_end) const;

  df::HeadlessParts& parts();
  // Actions of the audio output since start-up, or since clearAudio().
  const std::vector<df::AudioAction>& audio() const;
  void clearAudio();
  // Row y of the last frame shown, and the whole frame as text.
  std::string row(int y) const;
  std::string screenText() const;

 private:
  TempDir m_dir;
  df::HeadlessParts m_parts;
  bool m_started;
};

}  // namespace testsupport

#endif
