// The headless game fixture: copies the fixture data, starts the engine on the headless
// front end with a fixed seed, loads the catalogue, and drives frames, keys and reads for tests.
#include "GameWorld.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "df/GameManager.h"
#include "df/LogManager.h"
#include "df/WorldManager.h"
#include "app/Startup.h"

namespace testsupport {

// Runs the engine inside a temporary folder and lets a test queue keys, run frames and read back
// objects, log, sound and screen. The constructor prepares the files first, then starts the
// engine, then loads resources and populates the world as the options ask; a failed start-up skips
// those last two. The key helpers only schedule events on m_parts.keys, so a test must call step()
// to reach the frame they are due in. realData() fills the options with the contents of the source
// tree's sprites and sounds folders in place of a fixture.
GameWorldOptions GameWorldOptions::realData() {
  namespace fs = std::filesystem;
  GameWorldOptions options;
  options.fixture = "";
  options.populate = true;
  const fs::path source = POUNCE_SOURCE_DIR;
  for (const char* folder : {"sprites", "sounds"}) {
    for (const auto& e : fs::recursive_directory_iterator(source / folder)) {
      if (!e.is_regular_file()) continue;
      // The path is kept relative to the source tree, so a file under sprites/ lands under
      // sprites/ in the working folder too.
      options.write.emplace_back(fs::relative(e.path(), source).generic_string(), readFile(e.path().string()));
    }
  }
  return options;
}

GameWorld::GameWorld(GameWorldOptions options) : m_parts{}, m_started(false) {
  // m_dir is already constructed here and has made its folder the working directory. Copy, remove
  // and write run in this order, so a written file replaces a fixture file of the same path and
  // survives the removals.
  if (!options.fixture.empty()) m_dir.copyFromSource("tests/fixtures/" + options.fixture, ".");
  for (const std::string& path : options.remove) {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(m_dir.path()) / path, ec);
  }
  for (const auto& file : options.write) m_dir.write(file.first, file.second);

  df::Config config = options.config;
  // These three settings come after the copy of options.config, so they override whatever the test
  // put there.
  config.frontend = "headless";
  config.has_random_seed = true;
  config.random_seed = 7;
  df::FrontEnd front_end = df::makeHeadlessFrontEnd(&m_parts);
  if (options.wrap_front_end) front_end = options.wrap_front_end(std::move(front_end));
  // startUp() returns 0 on success. The front end is moved into it, so later access goes through
  // m_parts.
  m_started = df::GameManager::getInstance().startUp(config, std::move(front_end)) == 0;
  if (!m_started) return;
  // log() reads the file while the engine is still running, so lines have to reach the disk as
  // they are written.
  df::LogManager::getInstance().setFlush(true);
  if (options.load_resources) loadResources();
  if (options.populate) populateWorld();
}

GameWorld::~GameWorld() {
  // The destructor body runs before the members are destroyed, so the engine stops while m_parts
  // and the working folder still exist.
  if (m_started) df::GameManager::getInstance().shutDown();
}

bool GameWorld::started() const { return m_started; }

void GameWorld::shutDown() {
  if (m_started) df::GameManager::getInstance().shutDown();
  // Cleared so that the destructor, or a second call, does not shut the engine down again.
  m_started = false;
}

const TempDir& GameWorld::dir() const { return m_dir; }

void GameWorld::step(int n) {
  for (int i = 0; i < n; i++) df::GameManager::getInstance().step();
}

long GameWorld::frame() const { return df::GameManager::getInstance().getStepCount(); }

void GameWorld::press(df::Keyboard::Key key) {
  // With 10 frames run, frame() is 10 and the press is scheduled for frame 11, the next one step()
  // runs.
  m_parts.keys->schedule(frame() + 1, key, df::KEY_PRESSED);
}

void GameWorld::release(df::Keyboard::Key key) {
  m_parts.keys->schedule(frame() + 1, key, df::KEY_RELEASED);
}

void GameWorld::tap(df::Keyboard::Key key) {
  m_parts.keys->schedule(frame() + 1, key, df::KEY_PRESSED);
  // After frame 10 the press falls in frame 11 and this release in frame 12, so it takes step(2)
  // to play the whole tap.
  m_parts.keys->schedule(frame() + 2, key, df::KEY_RELEASED);
}

void GameWorld::pressAt(long frame, df::Keyboard::Key key) {
  m_parts.keys->schedule(frame, key, df::KEY_PRESSED);
}

void GameWorld::releaseAt(long frame, df::Keyboard::Key key) {
  m_parts.keys->schedule(frame, key, df::KEY_RELEASED);
}

std::vector<df::Object*> GameWorld::objects() const {
  df::ObjectList list = df::WorldManager::getInstance().getAllObjects(true);
  std::vector<df::Object*> result;
  for (int i = 0; i < list.getCount(); i++) result.push_back(list.at(i));
  // getAllObjects gives the active objects first; tests want plain creation order.
  std::stable_sort(result.begin(), result.end(),
                   [](const df::Object* a, const df::Object* b) { return a->getId() < b->getId(); });
  return result;
}

std::vector<df::Object*> GameWorld::objectsOfType(const std::string& type) const {
  std::vector<df::Object*> result;
  for (df::Object* p_o : objects()) {
    if (p_o->getType() == type) result.push_back(p_o);
  }
  return result;
}

df::Object* GameWorld::only(const std::string& type) const {
  std::vector<df::Object*> found = objectsOfType(type);
  return found.size() == 1 ? found[0] : nullptr;
}

std::string GameWorld::log() const { return readFile(m_dir.path() + "/dragonfly.log"); }

int GameWorld::logCount(const std::string& line_end) const {
  std::istringstream in(log());
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    // The length test must come first: for a line shorter than line_end the unsigned subtraction
    // below would wrap round.
    if (line.size() >= line_end.size() &&
        line.compare(line.size() - line_end.size(), line_end.size(), line_end) == 0) {
      count++;
    }
  }
  return count;
}

df::HeadlessParts& GameWorld::parts() { return m_parts; }

const std::vector<df::AudioAction>& GameWorld::audio() const { return m_parts.audio->actions(); }

void GameWorld::clearAudio() { m_parts.audio->clearActions(); }

std::string GameWorld::row(int y) const { return m_parts.screen->lastFrame().rowText(y); }

std::string GameWorld::screenText() const { return m_parts.screen->lastFrame().toText(); }

}  // namespace testsupport
