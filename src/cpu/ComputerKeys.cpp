// Each frame: the person's keys from the front end, minus the keys of any cat the computer
// plays; then the computer's own presses and releases, decided from the field as it stands.
// On the title screen it counts idle frames and starts the demo; a key during the demo ends it.
#include "cpu/ComputerKeys.h"

#include "character/PlayerKeys.h"
#include "cpu/ComputerPlayer.h"
#include "df/GameManager.h"
#include "df/KeyRecorder.h"
#include "df/InputManager.h"
#include "df/ObjectList.h"
#include "df/ObjectListIterator.h"
#include "df/WorldManager.h"
#include "df/platform/FrontEnd.h"
#include "flow/GameStart.h"

namespace {

// Thirty seconds of the default 33 ms frame.
const long DEFAULT_DEMO_AFTER = 30000 / 33;

// A well-mixed 32-bit number from the game's seed, the player and the match, so each computer
// player of each match has its own sequence.
unsigned int mixSeed(unsigned int seed, int player, long match) {
  unsigned int h = seed ^ (0x9e3779b9u * static_cast<unsigned int>(player));
  h += 0x85ebca6bu * static_cast<unsigned int>(match + 1);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

bool isKeyOf(int player, df::Keyboard::Key key) {
  PlayerKeys keys;
  if (!keysInForce(player, keys)) return false;
  const df::Keyboard::Key all[] = {keys.jump,   keys.stomp,      keys.dash_left, keys.dash_right,
                                   keys.charge, keys.charge_alt, keys.left,      keys.right};
  for (df::Keyboard::Key k : all) {
    if (k == key) return true;
  }
  return false;
}

// The computer's presses and releases go on as the engine's key inputs, in their order.
void deliver(const std::vector<KeyPress>& presses, std::vector<df::KeyInput>& out) {
  for (const KeyPress& press : presses) out.push_back({press.key, press.action});
}

bool anyKeyDown() {
  const df::InputManager& input = df::InputManager::getInstance();
  for (int code = 0; code < df::Keyboard::KEY_COUNT; ++code) {
    if (input.isKeyDown(static_cast<df::Keyboard::Key>(code))) return true;
  }
  return false;
}

}  // namespace

ComputerKeys::ComputerKeys(std::unique_ptr<df::KeySource> person)
    : m_person(std::move(person)),
      m_maker([](int player, const Seat& seat, unsigned int seed) -> std::unique_ptr<Controller> {
        return std::make_unique<ComputerPlayer>(player, seat.level, seed);
      }),
      m_players(),
      m_title_id(-1),
      m_match_on(false),
      m_clearing(false),
      m_idle_frames(0),
      m_demo_after(DEFAULT_DEMO_AFTER),
      m_matches(0) {}

ComputerKeys::~ComputerKeys() = default;

int ComputerKeys::open(const df::Config& config, std::string& error) {
  return m_person ? m_person->open(config, error) : 0;
}

void ComputerKeys::close() {
  if (m_person) m_person->close();
}

void ComputerKeys::setMaker(Maker maker) { m_maker = std::move(maker); }

const Controller* ComputerKeys::controller(int player) const {
  if (player != 1 && player != 2) return nullptr;
  return m_players[player].get();
}

void ComputerKeys::setDemoAfter(long frames) { m_demo_after = frames; }

ComputerKeys* ComputerKeys::install() {
  df::FrontEnd& front_end = df::GameManager::getInstance().getFrontEnd();
  if (!front_end.keys) return nullptr;
  auto keys = std::make_unique<ComputerKeys>(std::move(front_end.keys));
  ComputerKeys* p_keys = keys.get();
  front_end.keys = std::move(keys);
  return p_keys;
}

GameStart* ComputerKeys::findTitle() {
  df::WorldManager& world = df::WorldManager::getInstance();
  df::Object* p_o = m_title_id >= 0 ? world.objectWithId(m_title_id) : nullptr;
  if (p_o != nullptr && p_o->getType() == "GameStart") return static_cast<GameStart*>(p_o);
  const df::ObjectList titles = world.objectsOfType("GameStart");
  df::ObjectListIterator it(&titles);
  if (it.isDone()) return nullptr;
  m_title_id = it.currentObject()->getId();
  return static_cast<GameStart*>(it.currentObject());
}

void ComputerKeys::beginMatch(const GameStart& title) {
  const unsigned int seed = df::GameManager::getInstance().getSeed();
  for (int player = 1; player <= 2; ++player) {
    m_players[player].reset();
    if (title.playing[player].computer) m_players[player] = m_maker(player, title.playing[player], mixSeed(seed, player, m_matches));
  }
  ++m_matches;
}

void ComputerKeys::endMatch(std::vector<df::KeyInput>& out) {
  for (int player = 1; player <= 2; ++player) {
    if (m_players[player]) {
      std::vector<KeyPress> presses;
      m_players[player]->letGo(presses);
      deliver(presses, out);
    }
    m_players[player].reset();
  }
}

void ComputerKeys::playFrame(std::vector<df::KeyInput>& out) {
  const FieldView field = readField();
  for (int player = 1; player <= 2; ++player) {
    if (m_players[player]) {
      std::vector<KeyPress> presses;
      m_players[player]->play(field, presses);
      deliver(presses, out);
    }
  }
}

void ComputerKeys::poll(std::vector<df::KeyInput>& out, bool& close_requested) {
  std::vector<df::KeyInput> person;
  if (m_person) m_person->poll(person, close_requested);

  GameStart* p_title = findTitle();
  if (p_title == nullptr) {
    out.insert(out.end(), person.begin(), person.end());
    return;
  }

  bool pressed = false;
  for (const df::KeyInput& input : person) pressed = pressed || input.action == df::KEY_PRESSED;

  if (m_clearing) {
    // The demo is going; the key that stopped it does nothing else, nor do any that follow.
    if (p_title->clearMatch()) m_clearing = false;
    return;
  }

  const bool match_on = !p_title->isActive();
  if (match_on && !m_match_on) {
    beginMatch(*p_title);
    // A person's finger still on a key of the computer's cat lets go of it as the match begins.
    const df::InputManager& input = df::InputManager::getInstance();
    for (int player = 1; player <= 2; ++player) {
      if (!m_players[player]) continue;
      for (int code = 0; code < df::Keyboard::KEY_COUNT; ++code) {
        const df::Keyboard::Key key = static_cast<df::Keyboard::Key>(code);
        if (isKeyOf(player, key) && input.isKeyDown(key)) out.push_back({key, df::KEY_RELEASED});
      }
    }
  } else if (!match_on && m_match_on) {
    endMatch(out);
    p_title->demo_running = false;
  }
  m_match_on = match_on;

  if (!match_on) {
    out.insert(out.end(), person.begin(), person.end());
    m_idle_frames = person.empty() ? m_idle_frames + 1 : 0;
    if (p_title->demo_enabled && m_idle_frames >= m_demo_after && !anyKeyDown()) {
      m_idle_frames = 0;
      p_title->startDemo();
      // No key starts the demo, so the recording marks where it began for a replay.
      df::KeyRecorder::getInstance().mark(df::GameManager::getInstance().getStepCount(), "demo");
    }
    return;
  }

  if (p_title->demo_running) {
    if (pressed) {
      endMatch(out);
      // The key that stops the demo reaches no object and is not recorded: the mark stands for it.
      df::KeyRecorder::getInstance().mark(df::GameManager::getInstance().getStepCount(), "demo-end");
      m_clearing = !p_title->clearMatch();
      m_match_on = false;
      m_idle_frames = 0;
    }
    if (!pressed) playFrame(out);
    return;
  }

  for (const df::KeyInput& input : person) {
    const bool computers_key = (m_players[1] && isKeyOf(1, input.key)) || (m_players[2] && isKeyOf(2, input.key));
    if (!computers_key) out.push_back(input);
  }
  // While the match is paused the field stands still and so do the computer's fingers: keys
  // pressed in a pause would all arrive at once when it ends.
  if ((m_players[1] || m_players[2]) && !df::GameManager::getInstance().isPaused()) playFrame(out);
}
