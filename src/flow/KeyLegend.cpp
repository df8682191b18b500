// The remapped controls on the title screen, laid out as the picture lays out the default
// ones: rows 15 to 20 of the picture, player one from column 8, player two from column 46.
#include "flow/KeyLegend.h"

#include <vector>

#include "character/PlayerKeys.h"
#include "df/Config.h"
#include "df/DisplayManager.h"
#include "df/GameManager.h"
#include "df/PadButton.h"
#include "df/PadRoster.h"

namespace {

// Works out afresh on each call whether the picture's own list still holds, and if not, clears its
// rows and writes both players' lists over them. Each player's six lines come from padLines when a
// pad is seated for that player and from playerLines otherwise. Both builders put the heading
// first and then the actions in the same order, so a line's index is its row below FIRST_ROW and
// the two columns stay level even when only one player has a pad.
const int PICTURE_WIDTH = 80;
const int PICTURE_HEIGHT = 24;
const int FIRST_ROW = 15;
const int LAST_ROW = 20;
const int PLAYER_COLUMNS[] = {8, 46};
const size_t KEY_WIDTH = 11;  // the keys, then the action

struct Label {
  df::Keyboard::Key key;
  const char* text;
};

// Searched from the top by keyLabel, so order matters only for duplicates; a key left out falls
// back to the engine's own name.
const Label LABELS[] = {
    {df::Keyboard::SPACE, "Space"},         {df::Keyboard::TAB, "Tab"},
    {df::Keyboard::BACKSPACE, "Backspace"}, {df::Keyboard::LEFTARROW, "Left"},
    {df::Keyboard::RIGHTARROW, "Right"},    {df::Keyboard::UPARROW, "Up"},
    {df::Keyboard::DOWNARROW, "Down"},      {df::Keyboard::LEFTSHIFT, "Left Shift"},
    {df::Keyboard::RIGHTSHIFT, "Right Shift"}, {df::Keyboard::LEFTCONTROL, "Left Ctrl"},
    {df::Keyboard::RIGHTCONTROL, "Right Ctrl"}, {df::Keyboard::LEFTALT, "Left Alt"},
    {df::Keyboard::RIGHTALT, "Right Alt"},  {df::Keyboard::SEMICOLON, ";"},
    {df::Keyboard::COMMA, ","},             {df::Keyboard::PERIOD, "."},
    {df::Keyboard::SLASH, "/"},             {df::Keyboard::MINUS, "-"},
    {df::Keyboard::EQUAL, "="},             {df::Keyboard::QUOTE, "'"},
    {df::Keyboard::TILDE, "`"},             {df::Keyboard::LEFTBRACKET, "["},
    {df::Keyboard::RIGHTBRACKET, "]"},      {df::Keyboard::BACKSLASH, "\\"},
    {df::Keyboard::INSERT, "Insert"},       {df::Keyboard::DELETE, "Delete"},
    {df::Keyboard::HOME, "Home"},           {df::Keyboard::END, "End"},
    {df::Keyboard::PAGEUP, "Page Up"},      {df::Keyboard::PAGEDOWN, "Page Down"},
    {df::Keyboard::PAUSE, "Pause"},
};

// The two spaces go on before the width is checked, so a long label never touches its action:
// "Space" is filled to 11 characters, while "Right Shift" grows to 13 and pushes its action two
// columns right.
std::string padded(std::string keys) {
  keys += "  ";
  if (keys.size() < KEY_WIDTH) keys.resize(KEY_WIDTH, ' ');
  return keys;
}

// The line count must match FIRST_ROW to LAST_ROW: a seventh line would land on row 21, which
// drawKeyLegend does not blank.
std::vector<std::string> playerLines(int player) {
  PlayerKeys k;
  keysInForce(player, k);
  return {player == 1 ? "PLAYER ONE" : "PLAYER TWO",
          padded(keyLabel(k.jump)) + "jump",
          padded(keyLabel(k.left) + "  " + keyLabel(k.right)) + "run",
          padded(keyLabel(k.stomp)) + "stomp",
          padded(keyLabel(k.dash_left) + "  " + keyLabel(k.dash_right)) + "dash",
          padded(keyLabel(k.charge) + " or " + keyLabel(k.charge_alt)) + "laser"};
}

// A player with a gamepad sees its buttons: the layout in force (pad_one or pad_two).
std::vector<std::string> padLines(int player) {
  const df::Config& config = df::GameManager::getInstance().getConfig();
  const std::vector<df::Pad::Button>& configured = player == 1 ? config.pad_one : config.pad_two;
  // The buttons are read by position below, so a configured layout counts only when it has one
  // entry for each role; any other size, empty included, gives the default layout.
  const std::vector<df::Pad::Button>& b =
      configured.size() == static_cast<size_t>(df::Pad::PAD_ROLE_COUNT) ? configured : df::Pad::defaultLayout();
  using df::Pad::buttonLabel;
  return {player == 1 ? "PLAYER ONE (pad)" : "PLAYER TWO (pad)",
          padded(buttonLabel(b[0]) + " or Up") + "jump",
          padded(std::string("Stick, d-pad")) + "run",
          padded(buttonLabel(b[1]) + " or Down") + "stomp",
          padded(buttonLabel(b[2]) + "  " + buttonLabel(b[3])) + "dash",
          padded(buttonLabel(b[4])) + "laser   Start: pause"};
}

}  // namespace

std::string keyLabel(df::Keyboard::Key key) {
  for (const Label& label : LABELS) {
    if (label.key == key) return label.text;
  }
  std::string name = df::Keyboard::keyName(key);
  // A four-character name such as "NUM7" becomes "7"; a longer name starting with NUM stays whole.
  if (name.size() == 4 && name.compare(0, 3, "NUM") == 0) return name.substr(3);
  return name;
}

void drawKeyLegend(df::Vector centre) {
  const df::PadRoster& pads = df::PadRoster::getInstance();
  const bool any_pad = pads.seatOf(1) != nullptr || pads.seatOf(2) != nullptr;
  // One changed player is enough to redraw both, since the blanking below wipes both columns.
  if (!keysRemapped(1) && !keysRemapped(2) && !any_pad) return;
  df::DisplayManager& display = df::DisplayManager::getInstance();
  // From centre to top left corner: a centre of (40, 12) gives (0, 0), so picture row 15 is drawn
  // at y 15.
  const float left = centre.getX() - PICTURE_WIDTH / 2.0f;
  const float top = centre.getY() - PICTURE_HEIGHT / 2.0f;
  // 76 spaces from column 2 clear columns 2 to 77 and spare two at each edge; this has to come
  // before the text.
  const std::string blank(PICTURE_WIDTH - 4, ' ');
  for (int row = FIRST_ROW; row <= LAST_ROW; ++row) {
    display.drawString(df::Vector(left + 2, top + static_cast<float>(row)), blank, df::LEFT_JUSTIFIED,
                       df::YELLOW);
  }
  for (int player = 1; player <= 2; ++player) {
    const std::vector<std::string> lines = pads.seatOf(player) ? padLines(player) : playerLines(player);
    for (size_t i = 0; i < lines.size(); ++i) {
      display.drawString(df::Vector(left + static_cast<float>(PLAYER_COLUMNS[player - 1]),
                                    top + static_cast<float>(FIRST_ROW + static_cast<int>(i))),
                         lines[i], df::LEFT_JUSTIFIED, df::YELLOW);
    }
  }
}
