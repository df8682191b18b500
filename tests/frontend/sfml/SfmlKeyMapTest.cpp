// The table from SFML key codes to engine keys: the keys the game's players use, keys the
// engine does not know, and that every engine key is reached by exactly one SFML key.
#include <gtest/gtest.h>

#include <map>

#include "sfml/SfmlKeyMap.h"

namespace {

using df::Keyboard::Key;

struct Mapped {
  sf::Keyboard::Key sfml;
  Key key;
};

TEST(SfmlKeyMap, MapsTheKeysOfBothPlayersAndTheTitleScreen) {
  const Mapped cases[] = {
      {sf::Keyboard::A, df::Keyboard::A},          {sf::Keyboard::D, df::Keyboard::D},
      {sf::Keyboard::W, df::Keyboard::W},          {sf::Keyboard::Z, df::Keyboard::Z},
      {sf::Keyboard::LShift, df::Keyboard::LEFTSHIFT},
      {sf::Keyboard::RShift, df::Keyboard::RIGHTSHIFT},
      {sf::Keyboard::Semicolon, df::Keyboard::SEMICOLON},
      {sf::Keyboard::F1, df::Keyboard::F1},        {sf::Keyboard::F3, df::Keyboard::F3},
      {sf::Keyboard::F12, df::Keyboard::F12},      {sf::Keyboard::Num0, df::Keyboard::NUM0},
      {sf::Keyboard::Num9, df::Keyboard::NUM9},    {sf::Keyboard::Left, df::Keyboard::LEFTARROW},
      {sf::Keyboard::Down, df::Keyboard::DOWNARROW},
      {sf::Keyboard::Enter, df::Keyboard::RETURN}, {sf::Keyboard::Hyphen, df::Keyboard::MINUS},
      {sf::Keyboard::Tilde, df::Keyboard::TILDE},  {sf::Keyboard::Backslash, df::Keyboard::BACKSLASH},
      {sf::Keyboard::Pause, df::Keyboard::PAUSE},  {sf::Keyboard::RAlt, df::Keyboard::RIGHTALT},
  };
  for (const Mapped& c : cases) {
    EXPECT_EQ(df::keyFromSfml(c.sfml), c.key)
        << "SFML key " << c.sfml << " should be " << df::Keyboard::keyName(c.key);
  }
}

TEST(SfmlKeyMap, KeysTheEngineDoesNotKnowAreUndefined) {
  const sf::Keyboard::Key cases[] = {sf::Keyboard::Unknown, sf::Keyboard::Numpad0,
                                     sf::Keyboard::Numpad9, sf::Keyboard::Menu,
                                     sf::Keyboard::LSystem, sf::Keyboard::Add,
                                     sf::Keyboard::KeyCount};
  for (sf::Keyboard::Key key : cases) {
    EXPECT_EQ(df::keyFromSfml(key), df::Keyboard::UNDEFINED_KEY) << "SFML key " << key;
  }
}

// FOCUSLOST is no key: the window reports it when it loses the focus.
TEST(SfmlKeyMap, EveryEngineKeyComesFromExactlyOneSfmlKey) {
  std::map<int, int> sources;
  for (int k = 0; k < sf::Keyboard::KeyCount; ++k) {
    const Key key = df::keyFromSfml(static_cast<sf::Keyboard::Key>(k));
    if (key != df::Keyboard::UNDEFINED_KEY) ++sources[key];
  }
  for (int k = 0; k < df::Keyboard::KEY_COUNT; ++k) {
    EXPECT_EQ(sources[k], k == df::Keyboard::FOCUSLOST ? 0 : 1) << df::Keyboard::keyName(static_cast<Key>(k));
  }
}

}  // namespace
