// Rows: the eight actions (a key for each player), then the volumes, the computer's level and
// seat, the online input delay and the rooms' server. A new key is checked by reading both
// players' lists as the settings file would be read, the edited list last, so a refusal names
// it; a typed server is set as the file's line would set it.
#include "options/OptionsScreen.h"

#include <algorithm>

namespace {

// Edits a working copy of the settings one key press at a time and draws it as lines of text.
// press() sends each key to one of three modes: typing the server, capturing a new key, or moving
// about the rows. Key bindings and the server are checked before they are accepted, while the
// other rows step within fixed ranges. The settings as they were at the start are kept beside the
// copy, so changes() can list just what differs.
const int KEY_ROWS = df::PLAYER_KEY_COUNT;
// Numbering goes on from the key rows, so a row below KEY_ROWS is also the index of its action in
// a key list. SOUND to DELAY must keep the order of names[] and values[] in lines(), and ROWS
// stays last as the count.
enum Row { SOUND = KEY_ROWS, MUSIC, LEVEL, SEAT, DELAY, SERVER, ROWS };
// HOST[:PORT] at its longest: a 253-character host, ':' and five digits.
const size_t MAX_SERVER_TEXT = 253 + 6;

const char* const LEVELS[] = {"easy", "normal", "hard"};
const char* const SEATS[] = {"nobody", "player one", "player two"};

std::string keyList(const std::vector<df::Keyboard::Key>& keys) {
  std::string text;
  for (df::Keyboard::Key key : keys) text += (text.empty() ? "" : " ") + df::Keyboard::keyName(key);
  return text;
}

// Only pads: a longer text is kept whole and pushes the next column to the right.
std::string padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

const std::vector<df::Keyboard::Key>& keysOf(const df::Config& config, const df::Config& defaults, int player) {
  const std::vector<df::Keyboard::Key>& keys = player == 1 ? config.keys_one : config.keys_two;
  // A list of any other length gives way to the defaults, so that indexing it by row stays in
  // range.
  if (keys.size() == static_cast<size_t>(df::PLAYER_KEY_COUNT)) return keys;
  return player == 1 ? defaults.keys_one : defaults.keys_two;
}

// The character a key types into the server's text, or 0. There is no key for ':' and Shift
// types nothing here, so the ';' key types ':' (Shift+; as usual, or ; alone).
char serverCharacter(df::Keyboard::Key key) {
  // Counts from A, so C gives 'a' + 2, which is 'c'; letters always come out in lower case.
  if (key >= df::Keyboard::A && key <= df::Keyboard::Z) return static_cast<char>('a' + (key - df::Keyboard::A));
  if (key >= df::Keyboard::NUM0 && key <= df::Keyboard::NUM9) return static_cast<char>('0' + (key - df::Keyboard::NUM0));
  switch (key) {
    case df::Keyboard::PERIOD:
      return '.';
    case df::Keyboard::MINUS:
      return '-';
    case df::Keyboard::SEMICOLON:
      return ':';
    default:
      return 0;
  }
}

std::string serverShown(const std::string& server) { return server.empty() ? "none" : server; }

}  // namespace

OptionsScreen::OptionsScreen(const df::Config& settings, const df::Config& defaults)
    : m_settings(settings), m_original(settings), m_defaults(defaults) {
  m_settings.keys_one = keysOf(settings, defaults, 1);
  m_settings.keys_two = keysOf(settings, defaults, 2);
  // The original gets the filled-in lists too; otherwise changes() would report defaults the
  // player never touched.
  m_original.keys_one = m_settings.keys_one;
  m_original.keys_two = m_settings.keys_two;
}

int OptionsScreen::rowCount() const { return ROWS; }

OptionsScreen::Outcome OptionsScreen::press(df::Keyboard::Key key) {
  // The modes are tested before the normal keys, so while a key is captured an arrow or Enter is
  // taken as the new key instead of moving about.
  if (m_editing) return editServer(key);
  if (m_capturing) {
    // Capturing lasts for one key, even if setKey() then refuses it; Enter starts it again.
    m_capturing = false;
    if (key == df::Keyboard::ESCAPE) {
      m_message = "the key stays";
      return Outcome::NOTHING;
    }
    setKey(key);
    return Outcome::CHANGED;
  }
  switch (key) {
    case df::Keyboard::UPARROW:
      // Adding the count less one steps back without going negative: with 14 rows, row 0 goes to
      // 13.
      m_row = (m_row + rowCount() - 1) % rowCount();
      m_message.clear();
      return Outcome::NOTHING;
    case df::Keyboard::DOWNARROW:
      m_row = (m_row + 1) % rowCount();
      m_message.clear();
      return Outcome::NOTHING;
    case df::Keyboard::LEFTARROW:
    case df::Keyboard::RIGHTARROW: {
      const int step = key == df::Keyboard::LEFTARROW ? -1 : 1;
      if (m_row < KEY_ROWS) {
        // On the key rows, left and right choose whose column is edited and change no setting.
        m_player = step < 0 ? 1 : 2;
        return Outcome::NOTHING;
      }
      if (m_row == SERVER) return Outcome::NOTHING;
      change(step);
      return m_row == SOUND || m_row == MUSIC ? Outcome::VOLUME_CHANGED : Outcome::CHANGED;
    }
    case df::Keyboard::RETURN:
      if (m_row < KEY_ROWS) {
        m_capturing = true;
        const std::vector<df::Keyboard::Key>& keys = m_player == 1 ? m_settings.keys_one : m_settings.keys_two;
        m_message = std::string("press the new key for ") + (m_player == 1 ? "player one" : "player two") + "'s " +
                    df::PLAYER_KEY_ROLES[m_row] + " (Esc keeps " + df::Keyboard::keyName(keys[m_row]) + ")";
      } else if (m_row == SERVER) {
        m_editing = true;
        // Typing works on a copy, so Esc only has to leave the mode and the old server is still in
        // the settings.
        m_text = m_settings.server;
        m_message = "type HOST[:PORT] (empty: none); Enter sets it, Esc keeps " + serverShown(m_settings.server);
      }
      return Outcome::NOTHING;
    case df::Keyboard::ESCAPE:
      return Outcome::LEAVE;
    default:
      return Outcome::NOTHING;
  }
}

void OptionsScreen::change(int step) {
  switch (m_row) {
    case SOUND:
      // Steps of ten from wherever the volume stands: 95 goes up to 100, held by the clamp, and
      // then down to 90.
      m_settings.sound_volume = std::clamp(m_settings.sound_volume + 10 * step, 0, 100);
      break;
    case MUSIC:
      m_settings.music_volume = std::clamp(m_settings.music_volume + 10 * step, 0, 100);
      break;
    case LEVEL: {
      // A level name not in the list counts as normal, so a step right from it gives hard.
      int level = 1;
      for (int i = 0; i < 3; ++i) level = m_settings.cpu_level == LEVELS[i] ? i : level;
      m_settings.cpu_level = LEVELS[std::clamp(level + step, 0, 2)];
      break;
    }
    case SEAT:
      // The seat goes round instead of stopping; the added 3 keeps the sum from going negative.
      // From nobody, a step left is (0 - 1 + 3) % 3 = 2, player two.
      m_settings.cpu_player = (m_settings.cpu_player + step + 3) % 3;
      break;
    case DELAY:
      m_settings.input_delay = std::clamp(m_settings.input_delay + step, 0, 4);
      break;
    default:
      break;
  }
  m_message.clear();
}

// While the server is typed every key is the text's: no other key of the screen acts.
OptionsScreen::Outcome OptionsScreen::editServer(df::Keyboard::Key key) {
  if (key == df::Keyboard::ESCAPE) {
    m_editing = false;
    m_message = "the server stays " + serverShown(m_settings.server);
    return Outcome::NOTHING;
  }
  if (key == df::Keyboard::BACKSPACE) {
    if (!m_text.empty()) m_text.pop_back();
    return Outcome::NOTHING;
  }
  if (key != df::Keyboard::RETURN) {
    const char c = serverCharacter(key);
    // Keys without a character, and any typed beyond the longest server text, are ignored without
    // a message.
    if (c != 0 && m_text.size() < MAX_SERVER_TEXT) m_text += c;
    return Outcome::NOTHING;
  }
  std::string error;
  // Taken now because set() replaces the server that the message names as the old one.
  const std::string before = serverShown(m_settings.server);
  if (!m_settings.set("server", m_text, error)) {
    m_message = "refused: " + error;  // still typing: the text can be mended
    return Outcome::NOTHING;
  }
  m_editing = false;
  m_message = "the rooms' server: " + before + " is now " + serverShown(m_settings.server);
  return Outcome::CHANGED;
}

void OptionsScreen::setKey(df::Keyboard::Key key) {
  // The new key goes into a copy, which replaces the player's list only after the check, so a
  // refusal leaves the bindings alone.
  std::vector<df::Keyboard::Key> edited = m_player == 1 ? m_settings.keys_one : m_settings.keys_two;
  const std::string before = df::Keyboard::keyName(edited[static_cast<size_t>(m_row)]);
  edited[static_cast<size_t>(m_row)] = key;
  const char* const mine = m_player == 1 ? "keys_one" : "keys_two";
  const char* const theirs = m_player == 1 ? "keys_two" : "keys_one";
  const std::string text = std::string(theirs) + " = " + keyList(m_player == 1 ? m_settings.keys_two : m_settings.keys_one) +
                           "\n" + mine + " = " + keyList(edited) + "\n";
  const df::Config check = df::Config::fromText(text, "options", m_defaults);
  // Any warning refuses the key, but only the first is shown.
  if (!check.warnings.empty()) {
    // "options:2: 'keys_one': J is player two's left; the default keys stay": the fault alone.
    std::string fault = check.warnings.front();
    // Cuts through the first colon followed by a blank, which ends the file and line prefix. The
    // example above becomes "'keys_one': J is player two's left" once its tail is cut as well.
    fault = fault.substr(std::min(fault.size(), fault.find(": ") + 2));
    const size_t tail = fault.find("; the default keys stay");
    if (tail != std::string::npos) fault.resize(tail);
    m_message = "refused: " + fault;
    return;
  }
  (m_player == 1 ? m_settings.keys_one : m_settings.keys_two) = edited;
  m_message = std::string(m_player == 1 ? "player one" : "player two") + "'s " + df::PLAYER_KEY_ROLES[m_row] +
              ": " + before + " is now " + df::Keyboard::keyName(key);
}

std::vector<std::string> OptionsScreen::lines(int width) const {
  std::vector<std::string> rows;
  // Every line passes through here and is cut to the width; a negative width counts as 0 and gives
  // empty lines.
  auto row = [&](const std::string& text) { rows.push_back(text.substr(0, static_cast<size_t>(std::max(0, width)))); };
  const std::string title = "OPTIONS";
  // Half the spare width goes before the title: at width 80, (80 - 7) / 2 = 36 blanks.
  row(std::string(static_cast<size_t>(std::max(0, (width - static_cast<int>(title.size())) / 2)), ' ') + title);
  row("");
  row(padded("    action", 24) + padded("player one", 16) + "player two");
  for (int i = 0; i < KEY_ROWS; ++i) {
    std::string cells[2];
    for (int player = 1; player <= 2; ++player) {
      const std::vector<df::Keyboard::Key>& keys = player == 1 ? m_settings.keys_one : m_settings.keys_two;
      const std::string name = df::Keyboard::keyName(keys[static_cast<size_t>(i)]);
      const bool selected = m_row == i && m_player == player;
      // The blank before an unselected name takes the place of the bracket, so names stay aligned
      // as the selection moves.
      cells[player - 1] = selected ? "[" + (m_capturing ? std::string("?") : name) + "]" : " " + name;
    }
    row(padded(std::string(m_row == i ? "  > " : "    ") + df::PLAYER_KEY_ROLES[i], 24) + padded(cells[0], 16) +
        cells[1]);
  }
  row("");
  // In the order of the Row values from SOUND on, as the loop below pairs them with names[] by
  // index. The seat is clamped because it indexes SEATS.
  const std::string values[] = {std::to_string(m_settings.sound_volume), std::to_string(m_settings.music_volume),
                                m_settings.cpu_level, SEATS[std::clamp(m_settings.cpu_player, 0, 2)],
                                std::to_string(m_settings.input_delay) + (m_settings.input_delay == 1 ? " frame" : " frames")};
  const char* const names[] = {"sound volume", "music volume", "computer level", "computer plays", "online input delay"};
  for (int i = 0; i < SERVER - KEY_ROWS; ++i) {
    const bool selected = m_row == KEY_ROWS + i;
    row(padded(std::string(selected ? "  > " : "    ") + names[i], 24) + (selected ? "< " : "  ") + values[i] +
        (selected ? " >" : ""));
  }
  std::string server = "  " + serverShown(m_settings.server);
  if (m_editing) {
    // The end of a long text, where the typing is, stays in sight.
    const size_t room = static_cast<size_t>(std::max(4, width - 24 - 4));
    // The room is the width less the 24 of the label and the 4 of the brackets and cursor. At
    // width 80 that is 52: a text of 60 shows '<' and its last 50 characters, while one of up to
    // 51 is shown whole.
    server = " [" + (m_text.size() < room ? m_text : "<" + m_text.substr(m_text.size() - room + 2)) + "_]";
  }
  row(padded(std::string(m_row == SERVER ? "  > " : "    ") + "rooms' server", 24) + server);
  row("");
  // A long refusal goes on over a second line, broken at a blank.
  std::string message = "  " + m_message;
  const size_t limit = static_cast<size_t>(std::max(8, width));
  // Searching back from the limit itself lets the first line be exactly that long, with the blank
  // just after it.
  const size_t blank = message.size() > limit ? message.rfind(' ', limit) : std::string::npos;
  // The first two characters are the indent; breaking there would leave the first line empty.
  if (blank != std::string::npos && blank > 2) {
    row(message.substr(0, blank));
    row("  " + message.substr(blank + 1));
  } else {
    row(message);
    // The empty line stands in for the second one, so the hint below keeps its place whether or
    // not the message was broken.
    row("");
  }
  row(m_editing ? "  type the server  ';' types ':'  Backspace delete  Enter set  Esc keep"
                : "  Up/Down move  Left/Right change  Enter set key/server  Esc save and leave");
  return rows;
}

const df::Config& OptionsScreen::settings() const { return m_settings; }
const std::string& OptionsScreen::message() const { return m_message; }

// Pairs each setting's name with its new value as text. The comparison is with the values at the
// start, so a change that was undone is not listed, and an empty result means nothing differs.
std::vector<std::pair<std::string, std::string>> OptionsScreen::changes() const {
  std::vector<std::pair<std::string, std::string>> out;
  if (m_settings.keys_one != m_original.keys_one) out.emplace_back("keys_one", keyList(m_settings.keys_one));
  if (m_settings.keys_two != m_original.keys_two) out.emplace_back("keys_two", keyList(m_settings.keys_two));
  if (m_settings.sound_volume != m_original.sound_volume) {
    out.emplace_back("sound_volume", std::to_string(m_settings.sound_volume));
  }
  if (m_settings.music_volume != m_original.music_volume) {
    out.emplace_back("music_volume", std::to_string(m_settings.music_volume));
  }
  if (m_settings.cpu_level != m_original.cpu_level) out.emplace_back("cpu_level", m_settings.cpu_level);
  if (m_settings.cpu_player != m_original.cpu_player) out.emplace_back("cpu_player", std::to_string(m_settings.cpu_player));
  if (m_settings.input_delay != m_original.input_delay) {
    out.emplace_back("input_delay", std::to_string(m_settings.input_delay));
  }
  if (m_settings.server != m_original.server) out.emplace_back("server", m_settings.server);
  return out;
}
