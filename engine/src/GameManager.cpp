// Starts and stops the engine and runs the game loop. One frame: input, world update,
// drawing, the step event, then the frame is shown; run() paces frames to absolute deadlines.
#include "df/GameManager.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <utility>

#include "KeyRecorder.h"
#include "df/DisplayManager.h"
#include "df/EventStep.h"
#include "df/InputManager.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"
#include "df/WorldManager.h"

namespace df {

namespace {
// Which parts of the front end were opened, so a start-up that fails half way and the
// shut-down after it close exactly those.
struct OpenParts {
  bool screen = false;
  bool keys = false;
  bool audio = false;
};
OpenParts s_open;

// Why the last start-up failed, for the one line the program's user is shown on stderr.
std::string s_start_error;

// A run more than this many frames late starts its deadlines afresh instead of catching up.
const int kMaxFramesBehind = 3;

void closeFrontEnd(FrontEnd& front_end) {
  if (s_open.audio && front_end.audio) front_end.audio->close();
  if (s_open.keys && front_end.keys) front_end.keys->close();
  if (s_open.screen && front_end.screen) front_end.screen->close();
  s_open = OpenParts{};
}
}  // namespace

GameManager::GameManager() : m_game_over(false), m_step_count(0), m_config(), m_front_end(), m_seed(1) {
  setType("GameManager");
}

GameManager::~GameManager() = default;

GameManager& GameManager::getInstance() {
  static GameManager instance;
  return instance;
}

int GameManager::startUp() {
  LogManager& log = LogManager::getInstance();
  if (!log.isStarted()) log.startUp();
  Config config = Config::fromFile(CONFIG_FILENAME);
  std::string error;
  FrontEnd front_end = openFrontEnd(config, error);
  if (!front_end.screen || !front_end.keys || !front_end.audio) {
    // The settings' warnings may explain the failure, so they come first here too.
    for (const std::string& warning : config.warnings) {
      log.writeLog("GameManager::startUp(): Warning! %s", warning.c_str());
    }
    log.writeLog("GameManager::startUp(): Error! No front end: %s", error.c_str());
    std::fprintf(stderr, "Cannot start: %s\n", error.c_str());
    return -1;
  }
  if (startUp(config, std::move(front_end)) != 0) {
    std::fprintf(stderr, "Cannot start: %s\n", s_start_error.c_str());
    return -1;
  }
  return 0;
}

int GameManager::startUp(const Config& config, FrontEnd front_end) {
  LogManager& log = LogManager::getInstance();
  if (isStarted()) {
    s_start_error = "the engine is already started";
    log.writeLog("GameManager::startUp(): Error! Already started; call shutDown first");
    return -1;
  }
  if (!log.isStarted()) log.startUp();
  for (const std::string& warning : config.warnings) {
    log.writeLog("GameManager::startUp(): Warning! %s", warning.c_str());
  }

  m_config = config;
  m_front_end = std::move(front_end);
  m_game_over = false;
  m_step_count = 0;
  s_open = OpenParts{};

  unsigned int seed = config.has_random_seed ? config.random_seed : static_cast<unsigned int>(std::time(nullptr));
  m_random.seed(seed);
  m_seed = seed;

  if (!m_front_end.screen || !m_front_end.keys || !m_front_end.audio) {
    s_start_error = "the front end is incomplete";
    log.writeLog("GameManager::startUp(): Error! The front end is incomplete");
    return -1;
  }
  // Screen, keys, then audio; the first that fails closes what was opened before it.
  std::string error;
  auto openPart = [&](auto& part, bool& opened, const char* what) {
    if (part->open(m_config, error) != 0) {
      s_start_error = std::string("cannot open the ") + what + ": " + error;
      log.writeLog("GameManager::startUp(): Error! Cannot open the %s: %s", what, error.c_str());
      closeFrontEnd(m_front_end);
      return false;
    }
    opened = true;
    return true;
  };
  if (!openPart(m_front_end.screen, s_open.screen, "screen") ||
      !openPart(m_front_end.keys, s_open.keys, "keyboard") ||
      !openPart(m_front_end.audio, s_open.audio, "audio output")) {
    return -1;
  }

  if (!m_config.record_file.empty()) {
    if (KeyRecorder::getInstance().open(m_config.record_file, seed, error) != 0) {
      log.writeLog("GameManager::startUp(): Warning! No key recording: %s", error.c_str());
    }
  }

  WorldManager& world = WorldManager::getInstance();
  world.startUp();
  Box whole(Vector(0.0f, 0.0f), static_cast<float>(m_config.window_horizontal_chars),
            static_cast<float>(m_config.window_vertical_chars));
  world.setBoundary(whole);
  world.setView(whole);
  DisplayManager::getInstance().startUp();
  InputManager::getInstance().startUp();
  if (ResourceManager::getInstance().startUp(m_front_end.audio.get()) != 0) {
    s_start_error = "the resource manager did not start";
    log.writeLog("GameManager::startUp(): Error! The resource manager did not start");
    return -1;
  }
  return Manager::startUp();
}

void GameManager::shutDown() {
  WorldManager& world = WorldManager::getInstance();
  if (world.isStarted()) world.shutDown();
  ResourceManager& resources = ResourceManager::getInstance();
  if (resources.isStarted()) resources.shutDown();
  InputManager& input = InputManager::getInstance();
  if (input.isStarted()) input.shutDown();
  DisplayManager& display = DisplayManager::getInstance();
  if (display.isStarted()) display.shutDown();
  KeyRecorder::getInstance().close();
  closeFrontEnd(m_front_end);
  m_front_end = FrontEnd{};
  m_step_count = 0;  // log lines written after this carry frame 0 again
  Manager::shutDown();
  LogManager& log = LogManager::getInstance();
  if (log.isStarted()) log.shutDown();
}

void GameManager::run() {
  using clock = std::chrono::steady_clock;
  const clock::duration frame = std::chrono::milliseconds(m_config.frame_time > 0 ? m_config.frame_time : 0);
  clock::time_point next = clock::now();
  while (!m_game_over) {
    step();
    if (m_game_over) break;
    next += frame;
    clock::time_point now = clock::now();
    if (now - next > frame * kMaxFramesBehind) next = now;
    std::this_thread::sleep_until(next);
  }
}

void GameManager::step() {
  ++m_step_count;
  InputManager::getInstance().getInput();
  WorldManager& world = WorldManager::getInstance();
  world.update();
  world.draw();
  EventStep step_event(m_step_count);
  onEvent(&step_event);
  DisplayManager::getInstance().swapBuffers();
}

void GameManager::setGameOver(bool game_over) { m_game_over = game_over; }
bool GameManager::getGameOver() const { return m_game_over; }
int GameManager::getFrameTime() const { return m_config.frame_time; }
long GameManager::getStepCount() const { return m_step_count; }
const Config& GameManager::getConfig() const { return m_config; }
FrontEnd& GameManager::getFrontEnd() { return m_front_end; }
Random& GameManager::getRandom() { return m_random; }

unsigned int GameManager::getSeed() const { return m_seed; }

bool GameManager::isValid(std::string event_type) const { return event_type == STEP_EVENT; }

}  // namespace df
