// Watches the person's presses on the way to the game: R on the title, with a recording to
// offer, ends the session with that recording requested. The R still reaches the game, which
// does nothing with it on the title. Draws its lines over the title while it shows.
#include "replay/TitleLines.h"

#include <algorithm>
#include <utility>

#include "df/DisplayManager.h"
#include "df/GameManager.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "df/platform/FrontEnd.h"
#include "flow/GameStart.h"
#include "replay/LastRecording.h"

namespace {
const char* const OFFER = "R  watch the last match";
const int WARNING_ROW = 9;
}

TitleLines::TitleLines(std::unique_ptr<df::KeySource> person, std::string record_path)
    : m_person(std::move(person)), m_record_path(std::move(record_path)) {}

TitleLines::~TitleLines() = default;

TitleLines* TitleLines::install(const std::string& record_path) {
  df::FrontEnd& front_end = df::GameManager::getInstance().getFrontEnd();
  if (!front_end.keys) return nullptr;
  auto keys = std::make_unique<TitleLines>(std::move(front_end.keys), record_path);
  TitleLines* p_keys = keys.get();
  front_end.keys = std::move(keys);
  df::DisplayManager::getInstance().setOverlay([p_keys] { p_keys->drawLines(); });
  return p_keys;
}

int TitleLines::open(const df::Config& config, std::string& error) { return m_person->open(config, error); }
void TitleLines::close() { m_person->close(); }

bool TitleLines::titleShowing() {
  const df::ObjectList titles = df::WorldManager::getInstance().objectsOfType("GameStart");
  df::ObjectListIterator it(&titles);
  if (it.isDone()) return false;
  const GameStart* p_title = static_cast<const GameStart*>(it.currentObject());
  return p_title->isActive() && !p_title->demo_running;
}

void TitleLines::poll(std::vector<df::KeyInput>& out, bool& close_requested) {
  const size_t first = out.size();
  m_person->poll(out, close_requested);
  const bool showing = titleShowing();
  // The recording is looked for once each time the title comes back, not every frame.
  if (showing && !m_was_showing) m_offered = lastRecording(m_record_path);
  m_was_showing = showing;
  if (!showing || m_offered.empty()) return;
  for (size_t i = first; i < out.size(); ++i) {
    if (out[i].key == df::Keyboard::R && out[i].action == df::KEY_PRESSED) {
      m_requested = m_offered;
      df::GameManager::getInstance().setGameOver(true);
    }
  }
}

void TitleLines::drawLines() {
  if (!m_was_showing) return;
  df::DisplayManager& display = df::DisplayManager::getInstance();
  const df::Vector corner = df::WorldManager::getInstance().getView().getCorner();
  const float middle = static_cast<float>(display.getHorizontal()) / 2.0f;
  if (!m_warning.empty()) {
    // The blank row under the title's box.
    const size_t width = static_cast<size_t>(std::max(0, display.getHorizontal()));
    const std::string shown = m_warning.size() > width ? m_warning.substr(0, width) : m_warning;
    display.drawString(corner + df::Vector(middle, static_cast<float>(WARNING_ROW)), shown, df::CENTER_JUSTIFIED,
                       df::RED);
  }
  if (m_offered.empty()) return;
  display.drawString(corner + df::Vector(middle, static_cast<float>(display.getVertical() - 1)), OFFER,
                     df::CENTER_JUSTIFIED, df::WHITE);
}

void TitleLines::setWarning(const std::string& warning) { m_warning = warning; }

const std::string& TitleLines::requested() const { return m_requested; }
