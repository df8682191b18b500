// Script keys by frame, delivered again whenever a frame is run again.
#include "ScriptKeys.h"

#include <stdexcept>

#include "InputScript.h"
#include "df/GameManager.h"

namespace nettest {

// Builds the key source as a map from frame number to that frame's events, kept in the order they
// were added. The poll step looks up the game manager's current step count and copies the events
// found there without erasing them, so a frame run again gets them again.
ScriptKeys ScriptKeys::fromFile(const std::string& path) {
  std::vector<sim::InputEvent> events;
  std::string error;
  if (!sim::loadInputScript(path, path, events, error)) throw std::runtime_error(error);
  ScriptKeys keys;
  for (const sim::InputEvent& event : events) keys.add(event.frame, event.key, event.action);
  return keys;
}

void ScriptKeys::add(long frame, df::Keyboard::Key key, df::EventKeyboardAction action) {
  m_frames[frame].push_back(df::KeyInput{key, action});
}

void ScriptKeys::poll(std::vector<df::KeyInput>& out, bool&) {
  auto found = m_frames.find(df::GameManager::getInstance().getStepCount());
  // A frame with no entry adds nothing, and what out already holds stays.
  if (found != m_frames.end()) out.insert(out.end(), found->second.begin(), found->second.end());
}

}  // namespace nettest
