// The table from SFML's key codes to the engine's keys; keys the engine does not know
// (numeric keypad, media keys, ...) map to UNDEFINED_KEY.
#ifndef DF_SFML_KEY_MAP_H
#define DF_SFML_KEY_MAP_H

#include <SFML/Window/Keyboard.hpp>

#include "df/Keyboard.h"

namespace df {

Keyboard::Key keyFromSfml(sf::Keyboard::Key key);

}  // namespace df

#endif
