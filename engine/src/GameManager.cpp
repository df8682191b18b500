// Starts and stops the engine and runs the game loop. One frame: input, world update,
// drawing, the step event, then the frame is shown; run() paces frames to absolute deadlines.
#include "df/GameManager.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "df/KeyRecorder.h"
#include "df/DisplayManager.h"
#include "df/EventStep.h"
#include "df/InputManager.h"
#include "df/LogManager.h"
#include "df/ResourceManager.h"
#include "df/WorldManager.h"
#include "df/platform/FrontEnd.h"

namespace df {

// The empty front end is made here so that getFrontEnd() and shutDown() can dereference
// m_front_end even before a start.
GameManager::GameManager()
    : m_game_over(false),
      m_paused(false),
      m_step_count(0),
      m_config(),
      m_front_end(std::make_unique<FrontEnd>()),
      m_screen_open(false),
      m_keys_open(false),
      m_audio_open(false),
      m_seed(1) {
  setType("GameManager");
}

GameManager::~GameManager() = default;

// Closes the parts in the reverse of their opening order and clears the flags, so a second call
// does nothing. Both a failed opening and shutDown() come through here.
void GameManager::closeFrontEnd() {
  // A part is marked open only once it has been opened, so it is there.
  if (m_audio_open) m_front_end->audio->close();
  if (m_keys_open) m_front_end->keys->close();
  if (m_screen_open) m_front_end->screen->close();
  m_screen_open = m_keys_open = m_audio_open = false;
}

GameManager& GameManager::getInstance() {
  static GameManager instance;
  return instance;
}

int GameManager::startUp() {
  LogManager& log = LogManager::getInstance();
  if (!log.isStarted()) log.startUp();
  log.writeLog("GameManager::startUp(): Error! No front end named: use startUp(FrontEndOpener)");
  return -1;
}

// The defaults are read at this moment, so setConfigDefaults() has an effect only when called
// before this.
int GameManager::startUp(FrontEndOpener open) {
  return startUp(Config::fromFile(CONFIG_FILENAME, m_defaults), open);
}

int GameManager::startUp(const Config& config, FrontEndOpener open) {
  LogManager& log = LogManager::getInstance();
  if (!log.isStarted()) log.startUp();
  std::string error;
  FrontEnd front_end;
  if (open == nullptr) error = "this program names no front end";
  else front_end = open(config, error);
  // The clock is not tested here; the overload that takes the finished front end refuses one
  // without it.
  if (!front_end.screen || !front_end.keys || !front_end.audio) {
    // The settings' warnings may explain the failure, so they come first here too.
    for (const std::string& warning : config.warnings) {
      log.writeLog("GameManager::startUp(): Warning! %s", warning.c_str());
    }
    log.writeLog("GameManager::startUp(): Error! No front end: %s", error.c_str());
    std::fprintf(stderr, "Cannot start: %s\n", error.c_str());
    return -1;
  }
  std::string reason;
  if (startUp(config, std::move(front_end), &reason) != 0) {
    std::fprintf(stderr, "Cannot start: %s\n", reason.c_str());
    return -1;
  }
  return 0;
}

int GameManager::startUp(const Config& config, FrontEnd front_end, std::string* reason) {
  LogManager& log = LogManager::getInstance();
  auto fail = [reason](const std::string& why) {
    if (reason != nullptr) *reason = why;
    return -1;
  };
  // Tested before any member changes, so a refused second start leaves the running game's settings
  // and front end as they were.
  if (isStarted()) {
    log.writeLog("GameManager::startUp(): Error! Already started; call shutDown first");
    return fail("the engine is already started");
  }
  if (!log.isStarted()) log.startUp();
  log.setMaxBytes(config.log_max_bytes);
  for (const std::string& warning : config.warnings) {
    log.writeLog("GameManager::startUp(): Warning! %s", warning.c_str());
  }

  // Stored before anything is opened: the parts are opened with m_config, and the display manager
  // sizes its grids from getConfig().
  m_config = config;
  *m_front_end = std::move(front_end);
  m_game_over = false;
  m_paused = false;
  m_step_count = 0;
  m_deadline = FrameDeadline{};
  m_screen_open = m_keys_open = m_audio_open = false;

  // Without a configured seed the clock's whole seconds are used, so two starts within one second
  // get the same seed.
  unsigned int seed = config.has_random_seed ? config.random_seed : static_cast<unsigned int>(std::time(nullptr));
  m_random.seed(seed);
  m_seed = seed;

  if (!m_front_end->screen || !m_front_end->keys || !m_front_end->audio || !m_front_end->clock) {
    log.writeLog("GameManager::startUp(): Error! The front end is incomplete");
    return fail("the front end is incomplete");
  }
  // Screen, keys, then audio; the first that fails closes what was opened before it.
  std::string error;
  const char* failed_part = nullptr;
  // A part's flag is set only after its open succeeds, so when the keys fail, closeFrontEnd()
  // closes the screen but not the keys. The lambda is generic because the three parts have
  // different types.
  auto openPart = [&](auto& part, bool& opened, const char* what) {
    if (part->open(m_config, error) != 0) {
      log.writeLog("GameManager::startUp(): Error! Cannot open the %s: %s", what, error.c_str());
      failed_part = what;
      closeFrontEnd();
      return false;
    }
    opened = true;
    return true;
  };
  if (!openPart(m_front_end->screen, m_screen_open, "screen") ||
      !openPart(m_front_end->keys, m_keys_open, "keyboard") ||
      !openPart(m_front_end->audio, m_audio_open, "audio output")) {
    return fail(std::string("cannot open the ") + failed_part + ": " + error);
  }

  if (!m_config.record_file.empty()) {
    std::string chosen;
    // A recording that cannot be opened costs only a warning; the game starts without it.
    if (KeyRecorder::getInstance().open(m_config.record_file, seed, chosen, error) != 0) {
      log.writeLog("GameManager::startUp(): Warning! No key recording: %s", error.c_str());
    } else {
      log.writeLog("GameManager::startUp(): Recording the keys to '%s'", chosen.c_str());
    }
  }

  WorldManager& world = WorldManager::getInstance();
  world.startUp();
  // World and view start as the same box with its corner at (0, 0), one unit per character cell.
  // With 80 by 24 characters, world position (5, 3) is drawn in column 5, row 3 until the view
  // moves.
  Box whole(Vector(0.0f, 0.0f), static_cast<float>(m_config.window_horizontal_chars),
            static_cast<float>(m_config.window_vertical_chars));
  world.setBoundary(whole);
  world.setView(whole);
  DisplayManager::getInstance().startUp();
  InputManager::getInstance().startUp();
  if (ResourceManager::getInstance().startUp(m_front_end->audio.get()) != 0) {
    log.writeLog("GameManager::startUp(): Error! The resource manager did not start");
    return fail("the resource manager did not start");
  }
  return Manager::startUp();
}

// Each manager is stopped only if it was started. The resource manager was given a bare pointer to
// the audio part, so it stops before that part is closed and released. The log goes last, so the
// steps before it can still write.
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
  closeFrontEnd();
  *m_front_end = FrontEnd{};
  m_frame_listener = nullptr;
  m_step_count = 0;  // log lines written after this carry frame 0 again
  m_paused = false;
  Manager::shutDown();
  LogManager& log = LogManager::getInstance();
  if (log.isStarted()) log.shutDown();
}

void GameManager::run() {
  // Forgets any deadline left by earlier frames, so the first frame is due at the moment the loop
  // begins.
  m_deadline.stop();
  while (!m_game_over) {
    runDue();
    if (m_game_over) break;
    m_front_end->clock->sleepUntil(m_deadline.next());
  }
}

// Runs the frames that are due and returns without sleeping, so a caller with its own loop can use
// it together with getNextDeadline(). The clock is read again on each pass, so time spent inside
// step() counts towards the next frame.
void GameManager::runDue() {
  Clock& clock = *m_front_end->clock;
  if (!m_deadline.started()) m_deadline.start(clock.now());
  while (!m_game_over && clock.now() >= m_deadline.next()) {
    step();
    if (m_game_over) break;
    // Milliseconds become microseconds, widened before multiplying. Read anew each frame, so
    // setFrameTime() acts from the next deadline: with 33, a frame due at 0 is followed by one due
    // at 33000.
    const std::int64_t frame = static_cast<std::int64_t>(m_config.frame_time) * 1000;
    m_deadline.advance(frame, frame, clock.now());
  }
}

std::int64_t GameManager::getNextDeadline() const { return m_deadline.next(); }

void GameManager::setFrameTime(int milliseconds) {
  // Values below 1 are ignored: a zero step would never move the deadline past the present, and
  // runDue() would keep looping until the game is over.
  if (milliseconds >= 1) m_config.frame_time = milliseconds;
}

void GameManager::step(bool show) {
  // Counted before the input phase, because getInput() stamps recorded keys with this number; the
  // first frame is 1. Paused frames count too.
  ++m_step_count;
  InputManager::getInstance().getInput();
  WorldManager& world = WorldManager::getInstance();
  // Tested after the input phase, so a key that pauses or resumes the game takes effect in this
  // same frame.
  if (m_paused) {
    world.draw(false);
  } else {
    world.update();
    world.draw();
    // Sent after drawing, so what objects change in their step handlers is first drawn in the next
    // frame.
    EventStep step_event(m_step_count);
    onEvent(&step_event);
  }
  if (show) DisplayManager::getInstance().swapBuffers();
  // Called for paused frames and for frames that are not shown as well.
  if (m_frame_listener) m_frame_listener(m_step_count);
}

void GameManager::setFrameListener(std::function<void(long)> listener) { m_frame_listener = std::move(listener); }
void GameManager::setConfigDefaults(const Config& defaults) { m_defaults = defaults; }

// Does not cut a frame short: step() runs to its end, and the loops stop at their next test.
void GameManager::setGameOver(bool game_over) { m_game_over = game_over; }
bool GameManager::getGameOver() const { return m_game_over; }
void GameManager::setPaused(bool paused) { m_paused = paused; }
bool GameManager::isPaused() const { return m_paused; }
int GameManager::getFrameTime() const { return m_config.frame_time; }
long GameManager::getStepCount() const { return m_step_count; }
const Config& GameManager::getConfig() const { return m_config; }
FrontEnd& GameManager::getFrontEnd() { return *m_front_end; }
Random& GameManager::getRandom() { return m_random; }

unsigned int GameManager::getSeed() const { return m_seed; }

bool GameManager::isValid(const std::string& event_type) const { return event_type == STEP_EVENT; }

}  // namespace df
