// The table from SFML's key codes to the engine's keys, built once on first use.
// Every engine key has exactly one SFML key; everything else is UNDEFINED_KEY.
#include "sfml/SfmlKeyMap.h"

#include <array>

namespace df {

namespace {

// One row of the table: an SFML key code and the engine key it stands for.
struct KeyPair {
  sf::Keyboard::Key sfml;
  Keyboard::Key key;
};

// Each pair is written out, so nothing relies on the two enums sharing numbers or names: SFML's
// Enter is the engine's RETURN, and Hyphen is MINUS. The order of rows does not matter, but an
// SFML key should appear once, because a later row would overwrite an earlier one. A key left out
// of the list reads as UNDEFINED_KEY.
const KeyPair KEY_PAIRS[] = {
    {sf::Keyboard::A, Keyboard::A}, {sf::Keyboard::B, Keyboard::B}, {sf::Keyboard::C, Keyboard::C},
    {sf::Keyboard::D, Keyboard::D}, {sf::Keyboard::E, Keyboard::E}, {sf::Keyboard::F, Keyboard::F},
    {sf::Keyboard::G, Keyboard::G}, {sf::Keyboard::H, Keyboard::H}, {sf::Keyboard::I, Keyboard::I},
    {sf::Keyboard::J, Keyboard::J}, {sf::Keyboard::K, Keyboard::K}, {sf::Keyboard::L, Keyboard::L},
    {sf::Keyboard::M, Keyboard::M}, {sf::Keyboard::N, Keyboard::N}, {sf::Keyboard::O, Keyboard::O},
    {sf::Keyboard::P, Keyboard::P}, {sf::Keyboard::Q, Keyboard::Q}, {sf::Keyboard::R, Keyboard::R},
    {sf::Keyboard::S, Keyboard::S}, {sf::Keyboard::T, Keyboard::T}, {sf::Keyboard::U, Keyboard::U},
    {sf::Keyboard::V, Keyboard::V}, {sf::Keyboard::W, Keyboard::W}, {sf::Keyboard::X, Keyboard::X},
    {sf::Keyboard::Y, Keyboard::Y}, {sf::Keyboard::Z, Keyboard::Z},
    {sf::Keyboard::Num0, Keyboard::NUM0}, {sf::Keyboard::Num1, Keyboard::NUM1},
    {sf::Keyboard::Num2, Keyboard::NUM2}, {sf::Keyboard::Num3, Keyboard::NUM3},
    {sf::Keyboard::Num4, Keyboard::NUM4}, {sf::Keyboard::Num5, Keyboard::NUM5},
    {sf::Keyboard::Num6, Keyboard::NUM6}, {sf::Keyboard::Num7, Keyboard::NUM7},
    {sf::Keyboard::Num8, Keyboard::NUM8}, {sf::Keyboard::Num9, Keyboard::NUM9},
    {sf::Keyboard::F1, Keyboard::F1}, {sf::Keyboard::F2, Keyboard::F2},
    {sf::Keyboard::F3, Keyboard::F3}, {sf::Keyboard::F4, Keyboard::F4},
    {sf::Keyboard::F5, Keyboard::F5}, {sf::Keyboard::F6, Keyboard::F6},
    {sf::Keyboard::F7, Keyboard::F7}, {sf::Keyboard::F8, Keyboard::F8},
    {sf::Keyboard::F9, Keyboard::F9}, {sf::Keyboard::F10, Keyboard::F10},
    {sf::Keyboard::F11, Keyboard::F11}, {sf::Keyboard::F12, Keyboard::F12},
    {sf::Keyboard::Space, Keyboard::SPACE}, {sf::Keyboard::Enter, Keyboard::RETURN},
    {sf::Keyboard::Escape, Keyboard::ESCAPE}, {sf::Keyboard::Tab, Keyboard::TAB},
    {sf::Keyboard::Backspace, Keyboard::BACKSPACE},
    {sf::Keyboard::Left, Keyboard::LEFTARROW}, {sf::Keyboard::Right, Keyboard::RIGHTARROW},
    {sf::Keyboard::Up, Keyboard::UPARROW}, {sf::Keyboard::Down, Keyboard::DOWNARROW},
    {sf::Keyboard::LShift, Keyboard::LEFTSHIFT}, {sf::Keyboard::RShift, Keyboard::RIGHTSHIFT},
    {sf::Keyboard::LControl, Keyboard::LEFTCONTROL}, {sf::Keyboard::RControl, Keyboard::RIGHTCONTROL},
    {sf::Keyboard::LAlt, Keyboard::LEFTALT}, {sf::Keyboard::RAlt, Keyboard::RIGHTALT},
    {sf::Keyboard::Semicolon, Keyboard::SEMICOLON}, {sf::Keyboard::Comma, Keyboard::COMMA},
    {sf::Keyboard::Period, Keyboard::PERIOD}, {sf::Keyboard::Slash, Keyboard::SLASH},
    {sf::Keyboard::Hyphen, Keyboard::MINUS}, {sf::Keyboard::Equal, Keyboard::EQUAL},
    {sf::Keyboard::Quote, Keyboard::QUOTE}, {sf::Keyboard::Tilde, Keyboard::TILDE},
    {sf::Keyboard::LBracket, Keyboard::LEFTBRACKET}, {sf::Keyboard::RBracket, Keyboard::RIGHTBRACKET},
    {sf::Keyboard::Backslash, Keyboard::BACKSLASH},
    {sf::Keyboard::Insert, Keyboard::INSERT}, {sf::Keyboard::Delete, Keyboard::DELETE},
    {sf::Keyboard::Home, Keyboard::HOME}, {sf::Keyboard::End, Keyboard::END},
    {sf::Keyboard::PageUp, Keyboard::PAGEUP}, {sf::Keyboard::PageDown, Keyboard::PAGEDOWN},
    {sf::Keyboard::Pause, Keyboard::PAUSE},
};

// Turns the pair list into an array indexed by SFML key code, so a lookup is one read instead of a
// search through the rows.
std::array<Keyboard::Key, sf::Keyboard::KeyCount> buildTable() {
  std::array<Keyboard::Key, sf::Keyboard::KeyCount> table;
  // The local array starts with indeterminate values, so without this fill the codes that have no
  // row would return garbage.
  table.fill(Keyboard::UNDEFINED_KEY);
  // The index is not checked here, so rows may only use codes from 0 to KeyCount - 1.
  // sf::Keyboard::Unknown is -1 and would write in front of the array.
  for (const KeyPair& pair : KEY_PAIRS) table[pair.sfml] = pair.key;
  return table;
}

}  // namespace

// Accepts any code SFML can report, including Unknown, and answers UNDEFINED_KEY for whatever has
// no engine key.
Keyboard::Key keyFromSfml(sf::Keyboard::Key key) {
  // Built by the first call and shared by later ones; the language makes this initialisation
  // happen once even if threads race to it.
  static const std::array<Keyboard::Key, sf::Keyboard::KeyCount> table = buildTable();
  // Must come before the array read: Unknown (-1) fails the first test, and KeyCount itself fails
  // the second, since the last valid index is KeyCount - 1.
  if (key < 0 || key >= sf::Keyboard::KeyCount) return Keyboard::UNDEFINED_KEY;
  return table[key];
}

}  // namespace df
