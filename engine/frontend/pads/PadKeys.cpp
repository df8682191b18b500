// Gamepads on the key path: who each pad plays, what its buttons and stick press on each
// screen, and the presses and releases that come of it, merged with the keyboard's so a key
// held by both goes down once and up once.
#include "pads/PadKeys.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "df/Config.h"
#include "df/DisplayManager.h"
#include "df/GameManager.h"

namespace df {

namespace {

const int NOTICE_MS = 3000;

std::string playerWord(int player) { return player == 1 ? "player one" : "player two"; }

// The system's name for a pad, as the screen can show it: printable, and short.
std::string padName(const std::string& name) {
  if (name.empty()) return "a pad";
  std::string shown;
  for (size_t i = 0; i < name.size() && i < 30; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    shown += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
  }
  return "pad '" + shown + "'";
}

// The player's keys in force: the list the game put in the configuration.
Keyboard::Key playerKey(int player, int index) {
  const Config& config = GameManager::getInstance().getConfig();
  const std::vector<Keyboard::Key>& keys = player == 1 ? config.keys_one : config.keys_two;
  if (keys.size() != static_cast<size_t>(PLAYER_KEY_COUNT)) return Keyboard::UNDEFINED_KEY;
  return keys[static_cast<size_t>(index)];
}

const std::vector<Pad::Button>& layoutOf(int player) {
  const Config& config = GameManager::getInstance().getConfig();
  const std::vector<Pad::Button>& layout = player == 1 ? config.pad_one : config.pad_two;
  return layout.size() == static_cast<size_t>(Pad::PAD_ROLE_COUNT) ? layout : Pad::defaultLayout();
}

// Where each pad role's key stands in keys_one and keys_two: jump, stomp, dash left, dash
// right, charge (the laser).
const int ROLE_KEY_INDEX[Pad::PAD_ROLE_COUNT] = {0, 1, 2, 3, 4};
const int LEFT_INDEX = 6;
const int RIGHT_INDEX = 7;
const int JUMP_INDEX = 0;
const int STOMP_INDEX = 1;

}  // namespace

PadKeys::PadKeys(std::unique_ptr<KeySource> keys, std::unique_ptr<PadSource> pads)
    : m_keys(std::move(keys)), m_pads(std::move(pads)) {}

int PadKeys::open(const Config& config, std::string& error) {
  m_seated.clear();
  m_typed.fill(false);
  m_pad_holds.fill(0);
  publish();
  return m_keys->open(config, error);
}

void PadKeys::close() {
  m_keys->close();
  m_seated.clear();
  publish();
}

void PadKeys::say(const std::string& line) const {
  const int frame_ms = std::max(1, GameManager::getInstance().getFrameTime());
  DisplayManager::getInstance().showNotice(line, NOTICE_MS / frame_ms);
}

void PadKeys::publish() const {
  std::vector<PadSeat> seats;
  for (const Seated& pad : m_seated) seats.push_back(PadSeat{pad.player, pad.name});
  PadRoster::getInstance().setSeats(seats);
}

int PadKeys::freeSeat(int preferred) const {
  const int other = preferred == 1 ? 2 : 1;
  for (int player : {preferred, other}) {
    bool taken = false;
    for (const Seated& pad : m_seated) taken = taken || pad.player == player;
    if (!taken) return player;
  }
  return 0;
}

void PadKeys::dropLost(const std::vector<PadState>& states, const PadContext& context, std::vector<KeyInput>& out) {
  for (size_t i = 0; i < m_seated.size();) {
    Seated& pad = m_seated[i];
    const bool present =
        std::any_of(states.begin(), states.end(), [&](const PadState& s) { return s.id == pad.id; });
    if (present) {
      ++i;
      continue;
    }
    hold(pad, {}, out);
    if (pad.player != 0) {
      say(padName(pad.name) + " was lost: " + playerWord(pad.player) + "'s buttons are let go");
      // A match goes on without that player only once someone says so: it pauses as it does
      // when the window loses the focus.
      if (context.screen == PadScreen::PLAY) {
        out.push_back({Keyboard::FOCUSLOST, KEY_PRESSED});
        out.push_back({Keyboard::FOCUSLOST, KEY_RELEASED});
      }
    }
    m_seated.erase(m_seated.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Pads that come together take player one and two in order; a lone pad takes player two (the
// keyboard's player one stays at the keys) and a second one the seat left free.
void PadKeys::seatNew(const std::vector<PadState>& states, const PadContext& context) {
  std::vector<const PadState*> fresh;
  for (const PadState& state : states) {
    const bool known = std::any_of(m_seated.begin(), m_seated.end(), [&](const Seated& p) { return p.id == state.id; });
    if (!known) fresh.push_back(&state);
  }
  std::sort(fresh.begin(), fresh.end(), [](const PadState* a, const PadState* b) { return a->id < b->id; });
  const bool together = m_seated.empty() && fresh.size() >= 2;
  for (const PadState* state : fresh) {
    int preferred = together ? 1 : 2;
    if (context.computer_player == preferred) preferred = preferred == 1 ? 2 : 1;
    Seated pad;
    pad.id = state->id;
    pad.name = state->name;
    pad.player = freeSeat(preferred);
    pad.meaning.fill(Keyboard::UNDEFINED_KEY);
    pad.was_down = state->buttons;  // a button already down when it connects presses nothing
    m_seated.push_back(pad);
    if (pad.player == 0) {
      say(padName(pad.name) + " connected: two pads are playing already");
    } else {
      say(padName(pad.name) + " connected: it plays " + playerWord(pad.player));
    }
  }
}

Keyboard::Key PadKeys::meaningOf(Pad::Button button, const PadState& state, const PadContext& context,
                                 int player) const {
  switch (context.screen) {
    case PadScreen::TITLE:
      if (button == Pad::START || button == Pad::SOUTH) return Keyboard::F1;
      if (button == Pad::NORTH) return Keyboard::F2;
      return Keyboard::UNDEFINED_KEY;
    case PadScreen::PAUSED:
      if (button == Pad::START) return state.buttons[Pad::SELECT] ? Keyboard::RETURN : Keyboard::ESCAPE;
      return Keyboard::UNDEFINED_KEY;
    case PadScreen::PLAY:
      break;
  }
  if (button == Pad::START) return Keyboard::ESCAPE;
  const std::vector<Pad::Button>& layout = layoutOf(player);
  for (int role = 0; role < Pad::PAD_ROLE_COUNT; ++role) {
    if (layout[static_cast<size_t>(role)] == button) return playerKey(player, ROLE_KEY_INDEX[role]);
  }
  return Keyboard::UNDEFINED_KEY;
}

std::vector<Keyboard::Key> PadKeys::wanted(Seated& pad, const PadState& state, const PadContext& context) const {
  std::vector<Keyboard::Key> keys;
  if (pad.player == 0) return keys;
  for (int b = 0; b < Pad::BUTTON_COUNT; ++b) {
    const size_t i = static_cast<size_t>(b);
    if (!state.buttons[i]) {
      pad.meaning[i] = Keyboard::UNDEFINED_KEY;
    } else if (!pad.was_down[i]) {
      pad.meaning[i] = meaningOf(static_cast<Pad::Button>(b), state, context, pad.player);
    }
    pad.was_down[i] = state.buttons[i];
    if (pad.meaning[i] != Keyboard::UNDEFINED_KEY) keys.push_back(pad.meaning[i]);
  }
  if (context.screen == PadScreen::PLAY) {
    const float x = state.stick_x;
    const float y = state.stick_y;
    const bool upright = std::abs(y) > std::abs(x);  // a diagonal push runs, it does not jump
    if (x <= -PAD_RUN_ZONE || state.buttons[Pad::DPADLEFT]) keys.push_back(playerKey(pad.player, LEFT_INDEX));
    if (x >= PAD_RUN_ZONE || state.buttons[Pad::DPADRIGHT]) keys.push_back(playerKey(pad.player, RIGHT_INDEX));
    if ((upright && y <= -PAD_UPDOWN_ZONE) || state.buttons[Pad::DPADUP]) {
      keys.push_back(playerKey(pad.player, JUMP_INDEX));
    }
    if ((upright && y >= PAD_UPDOWN_ZONE) || state.buttons[Pad::DPADDOWN]) {
      keys.push_back(playerKey(pad.player, STOMP_INDEX));
    }
  }
  keys.erase(std::remove(keys.begin(), keys.end(), Keyboard::UNDEFINED_KEY), keys.end());
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// Lets go of the keys the pad no longer wants, then presses the new ones; a key that the
// keyboard or another pad holds as well goes up only when the last of them lets go.
void PadKeys::hold(Seated& pad, const std::vector<Keyboard::Key>& keys, std::vector<KeyInput>& out) {
  for (Keyboard::Key key : pad.held) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    const size_t k = static_cast<size_t>(key);
    if (--m_pad_holds[k] == 0 && !m_typed[k]) out.push_back({key, KEY_RELEASED});
  }
  for (Keyboard::Key key : keys) {
    if (std::find(pad.held.begin(), pad.held.end(), key) != pad.held.end()) continue;
    const size_t k = static_cast<size_t>(key);
    if (m_pad_holds[k]++ == 0 && !m_typed[k]) out.push_back({key, KEY_PRESSED});
  }
  pad.held = keys;
}

void PadKeys::poll(std::vector<KeyInput>& out, bool& close_requested) {
  std::vector<KeyInput> typed;
  m_keys->poll(typed, close_requested);
  for (const KeyInput& input : typed) {
    const int code = static_cast<int>(input.key);
    if (code < 0 || code >= Keyboard::KEY_COUNT || input.key == Keyboard::FOCUSLOST) {
      out.push_back(input);
      continue;
    }
    const size_t k = static_cast<size_t>(code);
    m_typed[k] = input.action == KEY_PRESSED;
    if (m_pad_holds[k] == 0) out.push_back(input);
  }

  std::vector<PadState> states;
  m_pads->poll(states);
  if (states.empty() && m_seated.empty()) return;
  const PadContext context = PadRoster::getInstance().context();
  dropLost(states, context, out);
  seatNew(states, context);

  // No pad plays the computer's cat: a pad on it moves to the other seat when that is free.
  for (Seated& pad : m_seated) {
    if (pad.player == 0 || pad.player != context.computer_player) continue;
    const int other = freeSeat(pad.player == 1 ? 2 : 1);
    if (other == 0 || other == pad.player) continue;
    hold(pad, {}, out);
    pad.meaning.fill(Keyboard::UNDEFINED_KEY);  // held buttons press nothing until let go
    pad.player = other;
    say(padName(pad.name) + " plays " + playerWord(other) + " (the computer plays the other cat)");
  }

  for (Seated& pad : m_seated) {
    for (const PadState& state : states) {
      if (state.id == pad.id) hold(pad, wanted(pad, state, context), out);
    }
  }
  publish();
}

}  // namespace df
