// Watches the person's presses on the way to the game: R on the title, with a recording to
// offer, ends the session with that recording requested. The R still reaches the game, which
// does nothing with it on the title.
#include "replay/TitleReplay.h"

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
}

TitleReplay::TitleReplay(std::unique_ptr<df::KeySource> person, std::string record_path)
    : m_person(std::move(person)), m_record_path(std::move(record_path)) {}

TitleReplay::~TitleReplay() = default;

TitleReplay* TitleReplay::install(const std::string& record_path) {
  df::FrontEnd& front_end = df::GameManager::getInstance().getFrontEnd();
  if (!front_end.keys) return nullptr;
  auto keys = std::make_unique<TitleReplay>(std::move(front_end.keys), record_path);
  TitleReplay* p_keys = keys.get();
  front_end.keys = std::move(keys);
  df::DisplayManager::getInstance().setOverlay([p_keys] { p_keys->drawOffer(); });
  return p_keys;
}

int TitleReplay::open(const df::Config& config, std::string& error) { return m_person->open(config, error); }
void TitleReplay::close() { m_person->close(); }

bool TitleReplay::titleShowing() {
  const df::ObjectList titles = df::WorldManager::getInstance().objectsOfType("GameStart");
  df::ObjectListIterator it(&titles);
  if (it.isDone()) return false;
  const GameStart* p_title = static_cast<const GameStart*>(it.currentObject());
  return p_title->isActive() && !p_title->demo_running;
}

void TitleReplay::poll(std::vector<df::KeyInput>& out, bool& close_requested) {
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

void TitleReplay::drawOffer() {
  if (!m_was_showing || m_offered.empty()) return;
  df::DisplayManager& display = df::DisplayManager::getInstance();
  const df::Vector corner = df::WorldManager::getInstance().getView().getCorner();
  display.drawString(corner + df::Vector(static_cast<float>(display.getHorizontal() / 2),
                                         static_cast<float>(display.getVertical() - 1)),
                     OFFER, df::CENTER_JUSTIFIED, df::WHITE);
}

const std::string& TitleReplay::requested() const { return m_requested; }
