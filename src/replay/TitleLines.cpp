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
#include "cpu/ComputerSettings.h"
#include "df/KeyRecorder.h"
#include "df/LogManager.h"
#include "options/SettingsFile.h"

namespace {
const char* const OFFER = "R  watch the last match";
const char* const OPTIONS = "O  options";
const int WARNING_ROW = 9;

GameStart* title() {
  const df::ObjectList titles = df::WorldManager::getInstance().objectsOfType("GameStart");
  df::ObjectListIterator it(&titles);
  return it.isDone() ? nullptr : static_cast<GameStart*>(it.currentObject());
}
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
  const GameStart* p_title = title();
  return p_title != nullptr && p_title->isActive() && !p_title->demo_running;
}

void TitleLines::poll(std::vector<df::KeyInput>& out, bool& close_requested) {
  const size_t first = out.size();
  m_person->poll(out, close_requested);
  if (m_options) {
    // The screen takes every press; releases still reach the game, which lets go of nothing
    // it did not see pressed.
    std::vector<df::KeyInput> passed;
    for (size_t i = first; i < out.size(); ++i) {
      if (out[i].action != df::KEY_PRESSED) {
        passed.push_back(out[i]);
        continue;
      }
      if (!m_options) continue;  // left the screen: the rest of this poll's presses are its too
      const OptionsScreen::Outcome outcome = m_options->press(out[i].key);
      if (outcome == OptionsScreen::Outcome::VOLUME_CHANGED) {
        df::GameManager::getInstance().changeSettings(m_options->settings());  // heard at once
      } else if (outcome == OptionsScreen::Outcome::LEAVE) {
        leaveOptions();
      }
    }
    out.resize(first);
    out.insert(out.end(), passed.begin(), passed.end());
    return;
  }
  const bool showing = titleShowing();
  // The recording is looked for once each time the title comes back, not every frame.
  if (showing && !m_was_showing) m_offered = lastRecording(m_record_path);
  m_was_showing = showing;
  if (!showing) return;
  for (size_t i = first; i < out.size(); ++i) {
    if (out[i].action != df::KEY_PRESSED) continue;
    if (out[i].key == df::Keyboard::R && !m_offered.empty()) {
      m_requested = m_offered;
      df::GameManager::getInstance().setGameOver(true);
    } else if (out[i].key == df::Keyboard::O && m_options_enabled) {
      df::GameManager& game = df::GameManager::getInstance();
      m_options = std::make_unique<OptionsScreen>(game.getConfig(), m_defaults);
      // No idle demo starts under the screen.
      GameStart* p_title = title();
      m_demo_was_enabled = p_title != nullptr && p_title->demo_enabled;
      if (p_title != nullptr) p_title->demo_enabled = false;
      out.erase(out.begin() + static_cast<long>(i), out.end());  // the screen takes the O and what follows
      return;
    }
  }
}

void TitleLines::leaveOptions() {
  df::GameManager& game = df::GameManager::getInstance();
  const df::Config changed = m_options->settings();
  const auto changes = m_options->changes();
  m_options.reset();
  game.changeSettings(changed);
  // What changes play from here on is marked in the recording, so a replay changes it too.
  for (const auto& change : changes) {
    if (change.first == "keys_one" || change.first == "keys_two" || change.first == "cpu_player" ||
        change.first == "cpu_level") {
      df::KeyRecorder::getInstance().mark(game.getStepCount(), "set " + change.first + " " + change.second);
    }
  }
  GameStart* p_title = title();
  if (p_title != nullptr) {
    applyToTitle(computerSettingsFrom(game.getConfig()), *p_title);
    p_title->demo_enabled = m_demo_was_enabled;
  }
  if (changes.empty()) return;
  std::string error;
  if (updateSettingsFile(m_settings_path, changes, error)) {
    m_warning.clear();
    if (on_saved) on_saved(m_settings_path);
    df::LogManager::getInstance().writeLog("TitleLines::leaveOptions(): %zu settings saved to '%s'", changes.size(),
                                           m_settings_path.c_str());
  } else {
    m_warning = "not saved (" + error + "); the changes hold until the game ends";
    df::LogManager::getInstance().writeLog("TitleLines::leaveOptions(): Warning! Settings not saved: %s", error.c_str());
  }
}

void TitleLines::enableOptions(const std::string& settings_path, const df::Config& defaults) {
  m_settings_path = settings_path;
  m_defaults = defaults;
  m_options_enabled = true;
}

bool TitleLines::optionsOpen() const { return m_options != nullptr; }

void TitleLines::drawLines() {
  df::DisplayManager& display = df::DisplayManager::getInstance();
  const df::Vector corner = df::WorldManager::getInstance().getView().getCorner();
  const int width = display.getHorizontal();
  if (m_options) {
    // Over the whole screen: every row written out to its end hides the title under it.
    const std::vector<std::string> rows = m_options->lines(width);
    for (int y = 0; y < display.getVertical(); ++y) {
      std::string text = y < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(y)] : std::string();
      text.resize(static_cast<size_t>(std::max(0, width)), ' ');
      display.drawString(corner + df::Vector(0.0f, static_cast<float>(y)), text, df::LEFT_JUSTIFIED, df::WHITE);
    }
    return;
  }
  if (!m_was_showing) return;
  const float middle = static_cast<float>(width) / 2.0f;
  if (!m_warning.empty()) {
    // The blank row under the title's box.
    const size_t room = static_cast<size_t>(std::max(0, width));
    const std::string shown = m_warning.size() > room ? m_warning.substr(0, room) : m_warning;
    display.drawString(corner + df::Vector(middle, static_cast<float>(WARNING_ROW)), shown, df::CENTER_JUSTIFIED,
                       df::RED);
  }
  std::string offers;
  if (m_options_enabled) offers = OPTIONS;
  if (!m_offered.empty()) offers += std::string(offers.empty() ? "" : "      ") + OFFER;
  if (offers.empty()) return;
  display.drawString(corner + df::Vector(middle, static_cast<float>(display.getVertical() - 1)), offers,
                     df::CENTER_JUSTIFIED, df::WHITE);
}

void TitleLines::setWarning(const std::string& warning) { m_warning = warning; }

const std::string& TitleLines::requested() const { return m_requested; }
