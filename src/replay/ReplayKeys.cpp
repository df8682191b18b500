// Hands out the recorded keys by frame. A demo mark starts the title's demo after that frame's
// keys, and a demo-end mark clears the demo from that frame on, as the computer's key source
// did when the game was played (then no key of the clearing frames reached the game).
#include "replay/ReplayKeys.h"

#include <algorithm>

#include "df/GameManager.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "cpu/ComputerSettings.h"
#include "flow/GameStart.h"

namespace {

GameStart* findTitle() {
  const df::ObjectList titles = df::WorldManager::getInstance().objectsOfType("GameStart");
  df::ObjectListIterator it(&titles);
  return it.isDone() ? nullptr : static_cast<GameStart*>(it.currentObject());
}

}  // namespace

ReplayKeys::ReplayKeys(const Recording& recording) : m_keys(recording.keys), m_marks(recording.marks) {
  std::stable_sort(m_marks.begin(), m_marks.end(),
                   [](const RecordedMark& a, const RecordedMark& b) { return a.frame < b.frame; });
}

int ReplayKeys::open(const df::Config&, std::string&) { return 0; }
void ReplayKeys::close() {}

void ReplayKeys::settingsAt(long frame) {
  df::Config settings = m_initial;
  for (const RecordedMark& mark : m_marks) {
    if (mark.frame > frame) break;
    if (mark.what != "set") continue;
    std::string ignored;  // checked as the recording was read
    settings.set(mark.setting, mark.value, ignored);
  }
  df::GameManager::getInstance().changeSettings(settings);
}

void ReplayKeys::poll(std::vector<df::KeyInput>& out, bool&) {
  df::GameManager& game = df::GameManager::getInstance();
  const long frame = game.getStepCount();
  if (!m_have_initial) {
    m_initial = game.getConfig();
    m_have_initial = true;
  }
  while (m_next_key < m_keys.size() && m_keys[m_next_key].frame < frame) ++m_next_key;
  GameStart* p_title = findTitle();
  if (m_clearing) {
    // The keys of these frames never reached the game: skip them.
    while (m_next_key < m_keys.size() && m_keys[m_next_key].frame == frame) ++m_next_key;
    if (p_title == nullptr || p_title->clearMatch()) m_clearing = false;
  }
  while (m_next_mark < m_marks.size() && m_marks[m_next_mark].frame < frame) ++m_next_mark;
  // The options screen changed these before the frame's keys reached the game.
  for (size_t i = m_next_mark; i < m_marks.size() && m_marks[i].frame == frame; ++i) {
    const RecordedMark& mark = m_marks[i];
    if (mark.what != "set") continue;
    df::Config settings = game.getConfig();
    std::string ignored;
    settings.set(mark.setting, mark.value, ignored);
    game.changeSettings(settings);
    if (p_title != nullptr && (mark.setting == "cpu_player" || mark.setting == "cpu_level")) {
      applyToTitle(computerSettingsFrom(settings), *p_title);
    }
  }
  while (m_next_key < m_keys.size() && m_keys[m_next_key].frame == frame) {
    out.push_back({m_keys[m_next_key].key, m_keys[m_next_key].action});
    ++m_next_key;
  }
  for (; m_next_mark < m_marks.size() && m_marks[m_next_mark].frame == frame; ++m_next_mark) {
    if (p_title == nullptr) continue;
    if (m_marks[m_next_mark].what == "set") continue;  // done above
    if (m_marks[m_next_mark].what == "demo") {
      p_title->startDemo();
    } else {
      m_clearing = !p_title->clearMatch();
    }
  }
}

void ReplayKeys::rewindTo(long frame, bool clearing) {
  const auto key_after = std::upper_bound(m_keys.begin(), m_keys.end(), frame,
                                          [](long f, const RecordedKey& k) { return f < k.frame; });
  m_next_key = static_cast<size_t>(key_after - m_keys.begin());
  const auto mark_after = std::upper_bound(m_marks.begin(), m_marks.end(), frame,
                                           [](long f, const RecordedMark& m) { return f < m.frame; });
  m_next_mark = static_cast<size_t>(mark_after - m_marks.begin());
  m_clearing = clearing;
  // The world came back, its title's seats with it, but the settings in force live outside it.
  if (m_have_initial) settingsAt(frame);
}

void ReplayKeys::append(const std::vector<RecordedKey>& keys) { m_keys.insert(m_keys.end(), keys.begin(), keys.end()); }

bool ReplayKeys::clearing() const { return m_clearing; }
