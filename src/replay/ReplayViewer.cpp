// The watch loop. The recorded game sees only the replay's keys; the watcher's keys come from
// the front end, polled here, and never reach the game.
#include "replay/ReplayViewer.h"

#include <algorithm>
#include <cmath>

#include "df/DisplayManager.h"
#include "df/GameManager.h"
#include "df/WorldManager.h"
#include "df/platform/FrontEnd.h"
#include "flow/GameStart.h"
#include "replay/ReplayBar.h"

namespace {

// Indexed by m_speed, as SPEED_NAMES is, so the two must keep the same order. Index 2 must stay
// x1, because updateMute() tests for that index.
const double SPEEDS[ReplayViewer::SPEED_COUNT] = {0.25, 0.5, 1.0, 2.0, 4.0};
const char* const SPEED_NAMES[ReplayViewer::SPEED_COUNT] = {"0.25", "0.5", "1", "2", "4"};
const int SEEK_MS = 5000;
const int SAVE_EVERY_MS = 1000;

}  // namespace

ReplayViewer::ReplayViewer(const Recording& recording, ReplayKeys& keys, ReplayAudio* p_audio)
    : m_keys(keys), m_p_audio(p_audio), m_last_frame(recording.lastFrame()), m_save_every(1) {
  const int frame_ms = df::GameManager::getInstance().getFrameTime();
  // Frames between saved states: at 33 ms a frame, 1000 / 33 = 30. The inner max avoids dividing
  // by zero; the outer one keeps the modulo in advance() from being by zero when a frame lasts
  // over a second.
  m_save_every = std::max(1, SAVE_EVERY_MS / std::max(1, frame_ms));
}

// The overlay set by start() captures this viewer, so it has to go before the viewer does.
ReplayViewer::~ReplayViewer() { df::DisplayManager::getInstance().setOverlay(nullptr); }

bool ReplayViewer::start(std::string& error) {
  Snapshot first;
  if (first.state.save() != 0) {
    error = "the game cannot be saved for seeking; see the log";
    return false;
  }
  first.clearing = m_keys.clearing();
  // Keyed by the step count at the start, this is the earliest state a seek can fall back on, so
  // start() comes before any seeking.
  m_saved[df::GameManager::getInstance().getStepCount()] = std::move(first);
  df::DisplayManager::getInstance().setOverlay([this] { drawBar(); });
  updateMute();
  return true;
}

void ReplayViewer::drawBar() const {
  df::DisplayManager& display = df::DisplayManager::getInstance();
  const int width = display.getHorizontal();
  const std::string bar = !m_caption.empty()
                              ? m_caption.substr(0, static_cast<size_t>(std::max(0, width)))
                              : replayBar(frame(), m_last_frame, df::GameManager::getInstance().getFrameTime(),
                                          SPEED_NAMES[m_speed], m_paused, width);
  const df::Vector corner = df::WorldManager::getInstance().getView().getCorner();
  // Padded with spaces to the full width, so the bar's row covers what the game drew there.
  const std::string padded = bar + std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(bar.size()))), ' ');
  display.drawString(corner + df::Vector(0.0f, static_cast<float>(display.getVertical() - 1)), padded,
                     df::LEFT_JUSTIFIED, df::YELLOW);
  // Only online matches are followed, and their players' title offered no match with the computer.
  if (!m_caption.empty()) GameStart::coverComputerOffer();
}

void ReplayViewer::updateMute() {
  // Sound is heard only in plain x1 watching. This has to run again after any change to the three
  // conditions, as press() and seekTo() do.
  if (m_p_audio != nullptr) m_p_audio->setMuted(m_seeking || m_paused || m_speed != 2);
}

void ReplayViewer::advance(bool show) {
  df::GameManager& game = df::GameManager::getInstance();
  const long now = game.getStepCount();
  // Saved before the step, so the state is the end of frame `now` with the keys of now + 1 not yet
  // polled, which is what rewindTo() expects. The lookup avoids saving again over a stretch
  // replayed after a seek back.
  if (!m_live && now % m_save_every == 0 && m_saved.find(now) == m_saved.end()) {
    Snapshot snapshot;
    if (snapshot.state.save() == 0) {
      snapshot.clearing = m_keys.clearing();
      m_saved[now] = std::move(snapshot);
    }
  }
  game.step(show);
  std::vector<ReplaySound> sounds;
  // Taken after every step, shown or not; the sounds of an unshown frame are dropped here.
  if (m_p_audio != nullptr) sounds = m_p_audio->takeNotes();
  if (show && on_frame) on_frame(game.getStepCount(), sounds);
  // A recorded F3 on the title (or the game's end) is the end of the replay too.
  if ((!m_live && game.getStepCount() >= m_last_frame) || game.getGameOver()) {
    game.setGameOver(false);
    // An ending already set, such as the watcher leaving, is kept.
    if (m_ending == Ending::NONE) m_ending = Ending::END;
  }
}

void ReplayViewer::redraw() {
  df::WorldManager::getInstance().draw(false);
  df::DisplayManager::getInstance().swapBuffers();
}

// Loads a saved state if that helps, then steps the game forward to the target with only the last
// frame drawn. Sound is off meanwhile.
void ReplayViewer::seekTo(long target) {
  target = std::max(0L, std::min(target, m_last_frame));
  df::GameManager& game = df::GameManager::getInstance();
  m_seeking = true;
  updateMute();
  // The nearest saved state at or before the target, unless the world is already nearer.
  auto at = m_saved.upper_bound(target);
  const long now = game.getStepCount();
  if (at != m_saved.begin()) {
    --at;
    // With states at 0, 30 and 60 and a target of 75: from frame 80 the world must go back, so 60
    // is loaded and 15 frames run; from 70 nothing is loaded and 5 run; from 20 the state at 60
    // saves 40 frames. The key source is rewound only with a loaded world, so the two stay on the
    // same frame.
    if ((now > target || at->first > now) && at->second.state.load() == 0) {
      m_keys.rewindTo(at->first, at->second.clearing);
    }
  }
  bool shown = false;
  while (game.getStepCount() < target) {
    shown = game.getStepCount() + 1 == target;
    advance(shown);
  }
  // No frame ran when the target is the loaded state or the current frame, so the picture has to
  // be drawn here.
  if (!shown) redraw();
  // Seeking back from the end is watching again.
  if (m_ending == Ending::END && game.getStepCount() < m_last_frame) m_ending = Ending::NONE;
  m_progress = 0.0;
  m_seeking = false;
  m_shown_by_key = true;
  updateMute();
}

void ReplayViewer::press(df::Keyboard::Key key) {
  df::GameManager& game = df::GameManager::getInstance();
  // The seek distance in frames, at least one: at 33 ms a frame, 5000 / 33 = 151.
  const long seek = std::max(1, SEEK_MS / std::max(1, game.getFrameTime()));
  switch (key) {
    case df::Keyboard::SPACE:
      m_paused = !m_paused;
      m_progress = 0.0;
      break;
    case df::Keyboard::RIGHTARROW:
      if (m_paused) {
        if (game.getStepCount() < m_last_frame) advance(true);
      } else {
        seekTo(game.getStepCount() + seek);
      }
      break;
    case df::Keyboard::LEFTARROW:
      seekTo(game.getStepCount() - seek);
      break;
    case df::Keyboard::HOME:
      seekTo(0);
      break;
    case df::Keyboard::ESCAPE:
      m_ending = Ending::LEFT;
      break;
    case df::Keyboard::NUM1:
    case df::Keyboard::NUM2:
    case df::Keyboard::NUM3:
    case df::Keyboard::NUM4:
    case df::Keyboard::NUM5:
      // Relies on the codes of NUM1 to NUM5 being consecutive, which gives the indexes 0 to 4.
      // Leftover progress is dropped so the new speed starts on a whole frame.
      m_speed = static_cast<int>(key) - static_cast<int>(df::Keyboard::NUM1);
      m_progress = 0.0;
      break;
    default:
      break;
  }
  updateMute();
}

void ReplayViewer::tick() {
  if (m_ending != Ending::NONE) return;
  if (m_shown_by_key) {
    m_shown_by_key = false;
    return;
  }
  if (m_paused) {
    redraw();
    return;
  }
  // The fraction carries over between ticks: at x0.25 three ticks redraw at 0.25, 0.5 and 0.75,
  // and the fourth reaches 1.0 and runs one frame. At x4 each tick runs four and shows the last.
  m_progress += SPEEDS[m_speed];
  const int frames = static_cast<int>(std::floor(m_progress));
  m_progress -= frames;
  if (frames == 0) {
    redraw();
    return;
  }
  df::GameManager& game = df::GameManager::getInstance();
  // The last frame of the tick is shown, and so is the recording's last, wherever it falls.
  // Following, a tick with no frame come yet shows the last again.
  if (m_live && game.getStepCount() >= m_last_frame) {
    redraw();
    return;
  }
  // The ending is checked before each frame, so a fast tick stops at the recording's end instead
  // of running its full count.
  for (int i = 0; i < frames && m_ending == Ending::NONE && (!m_live || game.getStepCount() < m_last_frame); ++i) {
    advance(i + 1 == frames || game.getStepCount() + 1 >= m_last_frame);
  }
}

void ReplayViewer::follow(long available, const std::string& caption) {
  m_live = true;
  // Moves the limit that tick() and seekTo() respect, so it can be called again as more frames
  // arrive.
  m_last_frame = available;
  m_caption = caption;
}

void ReplayViewer::stopFollowing() {
  m_live = false;
  // While following, reaching the last frame set no ending, so a viewer that has already caught up
  // must be ended here.
  if (df::GameManager::getInstance().getStepCount() >= m_last_frame && m_ending == Ending::NONE) m_ending = Ending::END;
}

void ReplayViewer::runDue() {
  df::GameManager& game = df::GameManager::getInstance();
  df::FrontEnd& front_end = game.getFrontEnd();
  const std::int64_t frame_us = static_cast<std::int64_t>(game.getFrameTime()) * 1000;
  if (!m_pacing) {
    // The first turn is due at once; later deadlines count on from it.
    m_deadline = front_end.clock->now();
    m_pacing = true;
  }
  std::vector<df::KeyInput> inputs;
  bool close_requested = false;
  if (front_end.keys) front_end.keys->poll(inputs, close_requested);
  if (close_requested) {
    // Closing wins over keys that came in the same poll: they are not handled.
    m_ending = Ending::CLOSED;
    return;
  }
  for (const df::KeyInput& input : inputs) {
    if (input.action == df::KEY_PRESSED && m_ending == Ending::NONE) press(input.key);
  }
  // A late call runs one tick for each frame time missed. With 33 ms frames, being more than 99 ms
  // behind after a tick moves the deadline to now, and the rest of the delay is forgotten.
  while (m_ending == Ending::NONE && front_end.clock->now() >= m_deadline) {
    tick();
    m_deadline += frame_us;
    // Far behind (a suspended process): start afresh rather than race to catch up.
    const std::int64_t now = front_end.clock->now();
    if (now - m_deadline > frame_us * 3) m_deadline = now;
  }
}

ReplayViewer::Ending ReplayViewer::run() {
  df::FrontEnd& front_end = df::GameManager::getInstance().getFrontEnd();
  // Makes runDue() take a new deadline, so time spent before run() does not count as delay.
  m_pacing = false;
  while (m_ending == Ending::NONE) {
    runDue();
    if (m_ending != Ending::NONE) break;
    front_end.clock->sleepUntil(m_deadline);
  }
  return m_ending;
}

long ReplayViewer::frame() const { return df::GameManager::getInstance().getStepCount(); }
long ReplayViewer::lastFrame() const { return m_last_frame; }
bool ReplayViewer::paused() const { return m_paused; }
int ReplayViewer::speed() const { return m_speed; }
ReplayViewer::Ending ReplayViewer::ending() const { return m_ending; }
size_t ReplayViewer::savedStates() const { return m_saved.size(); }
